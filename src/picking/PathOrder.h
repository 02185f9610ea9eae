#pragma once

#include <QCollator>
#include <QLocale>
#include <QStringList>

// The order of picture lists: the system's text order of the full paths with
// the letter case ignored ("a.jpg" < "B.jpg" < "c.jpg"). Entries that compare
// equal keep the order in which they were added.
class PathOrder {
public:
    // The locale's collation (ICU); the C locale compares case-folded text.
    explicit PathOrder(const QLocale& locale = QLocale());

    bool lessThan(const QString& a, const QString& b) const;
    QStringList sorted(const QStringList& paths) const;

private:
    QCollator m_collator;
    bool m_plain = false;   // C locale: the collator would not fold case in its keys
};
