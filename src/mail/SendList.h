#pragma once

#include "mail/MailAddress.h"

#include <QStringList>

// The address book's list of chosen recipients. Each entry is the name and
// " <address>" (the name quoted when it holds a comma or a quote), or the
// address alone, so that the joined list splits back into the same entries.
class SendList {
public:
    const QStringList& entries() const { return m_entries; }
    int size() const { return int(m_entries.size()); }

    // Appends the entry for name and address; gives its text.
    QString append(const QString& name, const QString& address);
    // True unless an entry holds this very address (whole address, any case).
    bool lacks(const QString& address) const;
    void removeAt(int index);
    void clear() { m_entries.clear(); }

    // The members an entry stands for: name and address (address alone
    // gives an empty name).
    static MailAddress member(const QString& entry) { return MailAddress::parse(entry); }
    // OK's hand-back: the entries joined by ",".
    QString joined() const { return m_entries.join(QLatin1Char(',')); }

private:
    QStringList m_entries;
};
