#pragma once

#include <QStringList>

// The e-mail queue and the print list: a list that, once reset, always holds
// at least one element. It is empty when it holds exactly one empty element;
// an append then reuses slot 0, otherwise it adds a slot.
class QueueList {
public:
    // Resized to the single empty element 0.
    void reset() { m_items = QStringList{QString()}; }
    void append(const QString& path);
    // 0 when empty (one empty element, or never reset), else upper bound + 1.
    int count() const;
    bool isEmpty() const { return count() == 0; }
    // The entries counted by count(), in order.
    QStringList entries() const;
    // The raw elements, upper bound included (tests, readers that index it).
    const QStringList& items() const { return m_items; }
    void setItems(const QStringList& items) { m_items = items; }

private:
    QStringList m_items;
};
