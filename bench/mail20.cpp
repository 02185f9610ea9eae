// Sending a mail with 20 e-mail copies (400 px wide) in the message to a
// mail server on 127.0.0.1 (the tests' aiosmtpd server, STARTTLS and login),
// against curl uploading the same message file to the same server.
//
//   bench_mail20 <picture folder> <server script> <work folder> [rounds]
//
// The e-mail copies are made from photo-01.jpg ... photo-20.jpg of the
// picture folder. One send is what the mail window does once its rows are
// read: the HTML mail is written (pictures read and encoded) and handed to
// the server through libcurl. The reference is
//   curl --ssl-reqd --cacert ... --user ... --mail-from ... --mail-rcpt ... --upload-file <message> smtp://...
// The two run in turns after one warm-up of each. Prints on standard output
//   ratio=R ours_ms=A curl_ms=B
// with the medians A and B and R = A / B.

#include "BenchTools.h"

#include "mail/MailComposer.h"
#include "mail/SmtpClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>

#include <cstdio>

namespace {

const QString kUser = QStringLiteral("bench");
const QString kPassword = QStringLiteral("bench-password");

bool makeCopies(const QString& pictures, const QString& work, QList<MailPicture>& rows)
{
    for (int i = 1; i <= 20; ++i) {
        const QString source = QDir(pictures).filePath(QStringLiteral("photo-%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        QImageReader reader(source);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        if (!size.isValid())
            return false;
        reader.setScaledSize(QSize(400, qMax(1, size.height() * 400 / size.width())));
        const QString copy = QDir(work).filePath(QStringLiteral("photo-%1EM.jpg").arg(i, 2, 10, QLatin1Char('0')));
        if (!reader.read().save(copy, "JPEG", 85))
            return false;
        rows << MailPicture{copy, QStringLiteral("Picture %1").arg(i), QStringLiteral("<SPAN STYLE=\"x\">Picture %1</SPAN>").arg(i)};
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_mail20 <picture folder> <server script> <work folder> [rounds]\n");
        return 2;
    }
    const QString pictures = QString::fromLocal8Bit(argv[1]);
    const QString script = QString::fromLocal8Bit(argv[2]);
    const QString work = QString::fromLocal8Bit(argv[3]);
    const int rounds = argc > 4 ? std::max(5, std::atoi(argv[4])) : 9;
    QDir(work).removeRecursively();
    QDir().mkpath(work + QStringLiteral("/received"));

    QList<MailPicture> rows;
    if (!makeCopies(pictures, work, rows)) {
        std::fprintf(stderr, "bench_mail20: cannot make the e-mail copies from %s\n", qPrintable(pictures));
        return 1;
    }
    const QString cert = QDir(work).filePath(QStringLiteral("cert.pem"));
    const QString key = QDir(work).filePath(QStringLiteral("key.pem"));
    if (!bench::runProgram({QStringLiteral("openssl"), QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                            QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                            QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                            QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                            QStringLiteral("subjectAltName=IP:127.0.0.1")})) {
        std::fprintf(stderr, "bench_mail20: openssl failed\n");
        return 1;
    }
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral("/usr/bin/python3"),
                 {script, QStringLiteral("--cert"), cert, QStringLiteral("--key"), key, QStringLiteral("--user"), kUser,
                  QStringLiteral("--password"), kPassword, QStringLiteral("--out"), work + QStringLiteral("/received")});
    if (!server.waitForStarted(30000) || !server.waitForReadyRead(30000)) {
        std::fprintf(stderr, "bench_mail20: the mail server did not start\n");
        return 1;
    }
    const QByteArray ready = server.readLine().trimmed();
    const QString address = QStringLiteral("127.0.0.1:") + QString::fromLatin1(ready.mid(6));

    MailDraft draft;
    draft.sender = QStringLiteral("Bench <bench@example.org>");
    draft.to = QStringLiteral("you@example.org");
    draft.subject = QStringLiteral("Twenty pictures");
    draft.plainBody = QStringLiteral("Twenty pictures");
    draft.bodyHtml = QStringLiteral("<SPAN STYLE=\"x\">Twenty pictures</SPAN>");
    draft.pictures = rows;
    const QString logo = rows.first().path;

    SmtpJob job;
    job.server = address;
    job.user = kUser;
    job.password = kPassword;
    job.mailFrom = "bench@example.org";
    job.recipients = {"you@example.org"};
    job.certificateFile = cert;

    const auto ours = [&]() -> double {
        QElapsedTimer timer;
        timer.start();
        const MailComposer::Result mail = MailComposer(QDateTime::currentDateTime(), QStringLiteral("https://lumivo.org"))
                                              .inlineMail(draft, logo);
        if (!mail.ok())
            return -1;
        job.message = mail.message;
        if (!SmtpClient::send(job, {}).sent())
            return -1;
        return timer.nsecsElapsed() / 1e6;
    };
    // The same message as a file for curl.
    const QString messageFile = QDir(work).filePath(QStringLiteral("message.eml"));
    {
        const MailComposer::Result mail = MailComposer(QDateTime::currentDateTime(), QStringLiteral("https://lumivo.org"))
                                              .inlineMail(draft, logo);
        QFile file(messageFile);
        if (!mail.ok() || !file.open(QIODevice::WriteOnly) || file.write(mail.message) != mail.message.size())
            return 1;
    }
    const QStringList curl = {QStringLiteral("curl"), QStringLiteral("-sS"), QStringLiteral("--ssl-reqd"),
                              QStringLiteral("--cacert"), cert, QStringLiteral("--user"), kUser + QLatin1Char(':') + kPassword,
                              QStringLiteral("--mail-from"), QStringLiteral("bench@example.org"), QStringLiteral("--mail-rcpt"),
                              QStringLiteral("you@example.org"), QStringLiteral("--upload-file"), messageFile,
                              QStringLiteral("smtp://") + address};

    if (ours() < 0 || bench::timeProgram(curl) < 0) {
        std::fprintf(stderr, "bench_mail20: a send failed\n");
        return 1;
    }
    std::vector<double> oursMs;
    std::vector<double> curlMs;
    for (int round = 0; round < rounds; ++round) {
        const double a = ours();
        const double b = bench::timeProgram(curl);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "bench_mail20: a send failed\n");
            return 1;
        }
        oursMs.push_back(a);
        curlMs.push_back(b);
    }
    server.closeWriteChannel();
    server.waitForFinished(10000);
    const double a = bench::median(oursMs);
    const double b = bench::median(curlMs);
    std::printf("ratio=%.3f ours_ms=%.1f curl_ms=%.1f\n", a / b, a, b);
    return 0;
}
