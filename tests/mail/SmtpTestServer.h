/*
 * Runs a local SMTP server script as a child process for mail tests. start makes a self-signed
 * certificate if none exists, launches the script with certificate, key, credentials, output
 * folder and mode, then waits for a "READY <port>" line on standard output. server() and port()
 * mean something only after that. Each received mail is read back by number: N.eml holds the
 * message, and N.json holds its envelope sender and recipients. stop, which the destructor also
 * runs, ends the process.
 */
#pragma once

// The test mail server (smtp_server.py under the system's /usr/bin/python3,
// aiosmtpd) on 127.0.0.1, with a certificate made by openssl for the test.

#include "MailInspection.h"

#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class SmtpTestServer {
public:
    static constexpr const char* kUser = "mailuser";
    // Not plain ASCII; it is handed to the script as UTF-8 through fromUtf8.
    static constexpr const char* kPassword = "pässword 1";

    // mode: "normal", "drop" (hangs up when the mail text starts) or "plain" (no TLS).
    explicit SmtpTestServer(const QString& mode = QStringLiteral("normal")) : m_mode(mode) {}
    ~SmtpTestServer() { stop(); }

    // A self-signed certificate for 127.0.0.1.
    bool makeCertificate()
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-keyout"), keyFile(), QStringLiteral("-out"),
                       certificateFile(), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1")});
        return openssl.waitForFinished(60000) && openssl.exitCode() == 0;
    }

    bool start()
    {
        // The certificate is made once per object and reused by later starts.
        if (!QFile::exists(certificateFile()) && !makeCertificate())
            return false;
        QDir().mkpath(outFolder());
        // The server's stderr goes straight to the test's stderr, which leaves stdout for the
        // READY line.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QDir(MailInspection::scriptFolder()).filePath(QStringLiteral("smtp_server.py")),
                         QStringLiteral("--cert"), certificateFile(), QStringLiteral("--key"), keyFile(),
                         QStringLiteral("--user"), QLatin1String(kUser), QStringLiteral("--password"),
                         QString::fromUtf8(kPassword), QStringLiteral("--out"), outFolder(), QStringLiteral("--mode"),
                         m_mode});
        if (!m_process.waitForStarted(30000))
            return false;
        // Waits up to 30 s per read until a whole line has arrived.
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000))
                return false;
        }
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.startsWith("READY "))
            return false;
        // "READY " is six bytes, so "READY 2525" gives 2525. Text that is not a number gives 0,
        // and start fails.
        m_port = line.mid(6).toInt();
        return m_port > 0;
    }

    void stop()
    {
        // Nothing to do before start or after the process has ended.
        if (m_process.state() == QProcess::NotRunning)
            return;
        // The input is closed first, and the process is killed only if it has not finished within
        // 10 s.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    int port() const { return m_port; }
    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QString certificateFile() const { return m_dir.filePath(QStringLiteral("cert.pem")); }
    QString keyFile() const { return m_dir.filePath(QStringLiteral("key.pem")); }

    // Mails received so far.
    int received() const
    {
        // Counts the .eml files in the output folder: 0 before any mail arrives, or if the folder
        // is missing.
        return int(QDir(outFolder()).entryList({QStringLiteral("*.eml")}, QDir::Files).size());
    }
    QString mailFile(int number) const { return QDir(outFolder()).filePath(QStringLiteral("%1.eml").arg(number)); }
    QJsonObject mail(int number) const { return MailInspection::inspectFile(mailFile(number)); }
    // Envelope recipients from the rcpt_tos array in N.json; an unreadable file gives an empty
    // list.
    QStringList recipients(int number) const
    {
        QFile file(QDir(outFolder()).filePath(QStringLiteral("%1.json").arg(number)));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList list;
        for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("rcpt_tos")).toArray())
            list << value.toString();
        return list;
    }
    QString mailFrom(int number) const
    {
        QFile file(QDir(outFolder()).filePath(QStringLiteral("%1.json").arg(number)));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("mail_from")).toString();
    }

private:
    QString outFolder() const { return m_dir.filePath(QStringLiteral("received")); }

    QString m_mode;
    // Holds the certificate, the key and the received mails. The destructor's stop runs before
    // this folder is removed.
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};
