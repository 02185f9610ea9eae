/*
 * Keeps secrets in a hash in memory, by exact name; none of its calls can fail, so each clears
 * error and reports success.
 */
#include "core/settings/PasswordStore.h"

PasswordStore::ReadStatus MemoryPasswordStore::readPassword(const QString& name, QString& password,
                                                            QString& error)
{
    error.clear();
    const auto found = m_secrets.constFind(name);
    if (found == m_secrets.cend())
        return ReadStatus::NotFound;
    password = *found;
    return ReadStatus::Found;
}

PasswordStore::WriteStatus MemoryPasswordStore::writePassword(const QString& name, const QString& password,
                                                              QString& error)
{
    error.clear();
    // insert replaces an earlier secret of the same name.
    m_secrets.insert(name, password);
    return WriteStatus::Stored;
}

bool MemoryPasswordStore::removePassword(const QString& name, QString& error)
{
    error.clear();
    // Removing a name that is not kept does nothing and still returns true, as the interface
    // requires.
    m_secrets.remove(name);
    return true;
}
