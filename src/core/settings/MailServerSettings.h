#pragma once

#include <QString>

class PasswordStore;
class SettingsStore;

// The settings of the mail server, values of "Software\Lumivo":
//   SmtpServer        server of the inline (HTML) send
//   AttachSmtpServer  server of the send with attachments
//   HouseSender       an in-house sender address; senders that contain it use...
//   HouseSmtpServer   ...this server instead of SmtpServer
//   SmtpUser          user name of the server login
//   DefaultSender     sender when none is chosen
//   ProductWebAddress web address the logo and footer of HTML mail link to
// The login password is no setting: it is kept by a PasswordStore under
// kPasswordName and never written to the settings file.
struct MailServerSettings {
    static constexpr const char* kPasswordName = "SmtpPassword";
    static constexpr const char* kDefaultProductWebAddress = "https://lumivo.org";

    QString smtpServer;
    QString attachSmtpServer;
    QString houseSender;
    QString houseSmtpServer;
    QString smtpUser;
    QString defaultSender;
    QString productWebAddress;

    // The stored values; an empty web address gives kDefaultProductWebAddress.
    static MailServerSettings load(const SettingsStore& settings);
    void store(SettingsStore& settings) const;

    // The login password, or empty when none is kept or the store cannot be
    // asked (error then says why).
    static QString password(PasswordStore& store, QString* error = nullptr);
};
