#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>

// What the SMTP transfer needs: the server, the login, the envelope and the
// mail text. The server is "host", "host:port" or a URL ("smtp://host:587",
// "smtps://host:465"); a bare host means smtp:// on port 25.
struct SmtpJob {
    QString server;
    QString user;                    // no login when empty
    QString password;
    QByteArray mailFrom;             // envelope sender address
    QList<QByteArray> recipients;    // every To, CC and BCC address
    QByteArray message;
    // A certificate file to check the server against instead of the system's
    // authorities (a self-signed server of the private network).
    QString certificateFile;
    int connectTimeoutSeconds = 30;
    // Longest wait for any answer of the server.
    int responseTimeoutSeconds = 60;
};

// How a transfer ended.
struct SmtpResult {
    enum class Outcome { Sent, HostNotFound, TimedOut, Unreachable, Failed };
    Outcome outcome = Outcome::Failed;
    int curlCode = 0;
    QString text;                    // libcurl's explanation
    bool sent() const { return outcome == Outcome::Sent; }
};

// One SMTP transfer through libcurl: STARTTLS when the server offers it
// (required when logging in, so the password never travels in the clear),
// SMTPS for smtps:// servers, certificates always checked. Blocks until the
// server has taken the mail or the transfer failed; run it off the window
// thread.
class SmtpClient {
public:
    // Bytes of the mail sent so far and in all.
    using Progress = std::function<void(qint64 sent, qint64 total)>;

    // libcurl's process-wide set-up; call once on the main thread before
    // any transfer (the constructor of SmtpTransfer does).
    static void initialiseLibrary();
    // The URL libcurl is given for a server setting.
    static QString serverUrl(const QString& server);

    // stop, when set to true from another thread, ends the transfer soon.
    static SmtpResult send(const SmtpJob& job, const Progress& progress, const std::atomic<bool>* stop = nullptr);
};
