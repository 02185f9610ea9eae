#pragma once

#include "core/settings/PasswordStore.h"

#include <QHash>
#include <QString>

// Secrets kept by the desktop's secret service (GNOME Keyring, KWallet and
// the like, through QtKeychain), under the service name "Lumivo". Nothing
// ever falls back to a plain file: when the service cannot keep a secret,
// the secret is held in memory until the program ends and the write says so
// (WriteStatus::SessionOnly). Calls wait for the service's answer; user
// input is held back meanwhile.
class SecretServicePasswordStore final : public PasswordStore {
public:
    explicit SecretServicePasswordStore(QString service = QStringLiteral("Lumivo"));

    // The program's own store: its session copies must outlive the windows
    // that typed them, so every window of the run shares this one.
    static SecretServicePasswordStore& program();

    ReadStatus readPassword(const QString& name, QString& password, QString& error) override;
    WriteStatus writePassword(const QString& name, const QString& password, QString& error) override;
    bool removePassword(const QString& name, QString& error) override;

private:
    QString m_service;
    // Secrets the service refused to keep, for the rest of the run.
    QHash<QString, QString> m_sessionOnly;
};
