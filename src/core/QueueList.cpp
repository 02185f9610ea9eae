/*
 * Treats a list holding a single empty string as empty, so append replaces that placeholder and
 * count and entries report nothing.
 */
#include "core/QueueList.h"

void QueueList::append(const QString& path)
{
    if (m_items.isEmpty() || (m_items.size() == 1 && m_items.first().isEmpty()))
        m_items = QStringList{path};
    else
        m_items.append(path);
}

int QueueList::count() const
{
    if (m_items.isEmpty() || (m_items.size() == 1 && m_items.first().isEmpty()))
        return 0;
    return int(m_items.size());
}

QStringList QueueList::entries() const
{
    return count() == 0 ? QStringList() : m_items;
}
