#pragma once

#include <QString>

#include <optional>

class PasswordStore;

// The mail server password as the Configuration dialog edits it. The dialog
// learns only whether a password is kept, never the password itself, and
// changes it only when the user typed a new one.
class SmtpPasswordSetting {
public:
    explicit SmtpPasswordSetting(PasswordStore& store) : m_store(store) {}

    // Asks the store whether a password is kept.
    void load();
    bool isStored() const { return m_stored; }
    // Why the store could not be asked; empty when it could.
    const QString& loadError() const { return m_loadError; }

    // Keeps what the user typed: nullopt (the field was not edited) changes
    // nothing; an empty text forgets the password; any other text replaces
    // it. Gives the message for the user, empty when the password was kept
    // for good (or forgotten) as asked.
    QString save(const std::optional<QString>& typed);

private:
    PasswordStore& m_store;
    bool m_stored = false;
    QString m_loadError;
};
