/*
 * Moves the mail server settings between a SettingsStore and a MailServerSettings value, one named
 * text value per field, and fetches the login password from a PasswordStore. load and store use
 * the same seven names, so a value that is stored reads back into the same field. The password
 * never passes through the settings.
 */
#include "core/settings/MailServerSettings.h"

#include "core/settings/PasswordStore.h"
#include "core/settings/SettingsStore.h"

MailServerSettings MailServerSettings::load(const SettingsStore& settings)
{
    MailServerSettings values;
    values.smtpServer = settings.text(QStringLiteral("SmtpServer"));
    values.attachSmtpServer = settings.text(QStringLiteral("AttachSmtpServer"));
    values.houseSender = settings.text(QStringLiteral("HouseSender"));
    values.houseSmtpServer = settings.text(QStringLiteral("HouseSmtpServer"));
    values.smtpUser = settings.text(QStringLiteral("SmtpUser"));
    values.defaultSender = settings.text(QStringLiteral("DefaultSender"));
    values.productWebAddress = settings.text(QStringLiteral("ProductWebAddress"));
    // A web address that is missing or stored empty becomes the default, and store then writes
    // that default, so one load and store puts it into the file.
    if (values.productWebAddress.isEmpty())
        values.productWebAddress = QLatin1String(kDefaultProductWebAddress);
    return values;
}

void MailServerSettings::store(SettingsStore& settings) const
{
    settings.setText(QStringLiteral("SmtpServer"), smtpServer);
    settings.setText(QStringLiteral("AttachSmtpServer"), attachSmtpServer);
    settings.setText(QStringLiteral("HouseSender"), houseSender);
    settings.setText(QStringLiteral("HouseSmtpServer"), houseSmtpServer);
    settings.setText(QStringLiteral("SmtpUser"), smtpUser);
    settings.setText(QStringLiteral("DefaultSender"), defaultSender);
    settings.setText(QStringLiteral("ProductWebAddress"), productWebAddress);
}

QString MailServerSettings::password(PasswordStore& store, QString* error)
{
    QString password;
    QString problem;
    // Only Found yields a password; NotFound and Failed both give empty, even if the store wrote
    // into password before answering.
    if (store.readPassword(QLatin1String(kPasswordName), password, problem) != PasswordStore::ReadStatus::Found)
        password.clear();
    // error gets whatever the store reported, which the stores shown leave empty on every status
    // but a failed read.
    if (error)
        *error = problem;
    return password;
}
