#pragma once

#include <QHash>
#include <QString>

// Secrets of the program (the mail server password) are kept apart from the
// settings file, by name. The program keeps them in the desktop's secret
// service (SecretServicePasswordStore); tests substitute a MemoryPasswordStore.
class PasswordStore {
public:
    enum class ReadStatus { Found, NotFound, Failed };
    enum class WriteStatus {
        Stored,        // kept for good
        SessionOnly,   // the lasting store failed (the error says why): kept until the program ends
        Failed,        // not kept at all
    };

    virtual ~PasswordStore() = default;

    // Found: password holds the secret. NotFound: none is kept under that
    // name. Failed: the store could not be asked; error says why.
    virtual ReadStatus readPassword(const QString& name, QString& password, QString& error) = 0;
    virtual WriteStatus writePassword(const QString& name, const QString& password, QString& error) = 0;
    // Forgets the secret; forgetting one that is not kept succeeds.
    virtual bool removePassword(const QString& name, QString& error) = 0;
};

// Secrets held in memory for the lifetime of the object.
class MemoryPasswordStore final : public PasswordStore {
public:
    ReadStatus readPassword(const QString& name, QString& password, QString& error) override;
    WriteStatus writePassword(const QString& name, const QString& password, QString& error) override;
    bool removePassword(const QString& name, QString& error) override;

    bool contains(const QString& name) const { return m_secrets.contains(name); }

private:
    QHash<QString, QString> m_secrets;
};
