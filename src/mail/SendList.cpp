/*
 * Holds the recipient entries as text, built and read back through MailAddress, trimming name and
 * address on both append and lookup.
 */
#include "mail/SendList.h"

QString SendList::append(const QString& name, const QString& address)
{
    const QString entry = MailAddress{name.trimmed(), address.trimmed()}.entry();
    m_entries << entry;
    return entry;
}

bool SendList::lacks(const QString& address) const
{
    for (const QString& entry : m_entries) {
        if (member(entry).sameAddress(address.trimmed()))
            return false;
    }
    return true;
}

void SendList::removeAt(int index)
{
    // An index outside the list is ignored.
    if (index >= 0 && index < m_entries.size())
        m_entries.removeAt(index);
}
