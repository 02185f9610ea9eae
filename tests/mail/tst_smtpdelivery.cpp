/*
 * Tests MailDelivery against a local SmtpTestServer, from a successful STARTTLS login to refused,
 * silent, dropped and unreachable servers. initTestCase composes one attachment mail, and every
 * test then takes a working SmtpJob from job() and changes one field. Each test checks what
 * deliver returns, the texts RecordingMessages recorded and how many mails the server received.
 * m_server is shared by all tests, so tests that use it count from a value taken before delivery.
 * Tests that start their own server by a mode name ("drop", "plain", "smtps") expect counts from
 * zero.
 */
#include "SmtpTestServer.h"

#include "core/Messages.h"
#include "mail/MailComposer.h"
#include "mail/MailDelivery.h"
#include "support/TestPictures.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

namespace {

// A host name the resolver refuses by itself (a label longer than 63
// characters), so the test asks no name server.
QString unknownHost()
{
    // Sixty-four copies of 'a' make the label one character longer than the limit, and the
    // ".invalid" suffix is a reserved top-level name, so the lookup fails locally either way.
    return QString(64, QLatin1Char('a')) + QStringLiteral(".invalid");
}

} // namespace

class TestSmtpDelivery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sendsOverStartTlsWithLogin();
    void wrongPasswordIsTold();
    void serverNotRunning();
    void unknownHostAsksToTryAgain();
    void serverThatNeverAnswers();
    void serverThatHangsUp();
    void untrustedCertificateIsRefused();
    void loginWithoutTlsIsRefused();
    void sendsOverSmtps();

private:
    // Builds a job that should succeed against the given server; taking the certificate file from
    // that server lets TLS accept the server's own certificate.
    SmtpJob job(const SmtpTestServer& server) const;

    // Lives as long as the test object, so the picture written in initTestCase stays on disk for
    // all tests.
    QTemporaryDir m_dir;
    SmtpTestServer m_server;
    // Composed once and reused by every job, so received mails can be compared byte for byte with
    // it.
    QByteArray m_message;
};

void TestSmtpDelivery::initTestCase()
{
    // A failing QVERIFY in initTestCase stops the whole test case, so no test runs without a
    // server.
    QVERIFY(m_server.start());
    const QString picture = m_dir.filePath(QStringLiteral("p.jpg"));
    // Writes a real 300 by 200 JPEG, so the composer has an actual picture to attach.
    QVERIFY(TestPictures::writeFile(picture, TestPictures::jpegBytes(TestPictures::pattern(300, 200))));
    MailDraft draft;
    draft.sender = QStringLiteral("me@example.org");
    draft.to = QStringLiteral("you@example.org");
    draft.subject = QStringLiteral("Test");
    draft.plainBody = QStringLiteral("Body");
    draft.pictures = {{picture, {}, {}}};
    const MailComposer::Result result = MailComposer(QDateTime::currentDateTime(), QStringLiteral("x")).attachmentMail(draft);
    // A composer failure stops the run here, before any test sends an empty message.
    QVERIFY(result.ok());
    m_message = result.message;
}

SmtpJob TestSmtpDelivery::job(const SmtpTestServer& server) const
{
    SmtpJob job;
    job.server = server.server();
    job.user = QLatin1String(SmtpTestServer::kUser);
    job.password = QString::fromUtf8(SmtpTestServer::kPassword);
    job.mailFrom = "me@example.org";
    // The second address is not in the draft's To field, so it reaches the server only as an
    // envelope recipient; sendsOverStartTlsWithLogin checks that the server saw both.
    job.recipients = {"you@example.org", "hidden@example.org"};
    job.message = m_message;
    job.certificateFile = server.certificateFile();
    return job;
}

void TestSmtpDelivery::sendsOverStartTlsWithLogin()
{
    RecordingMessages messages;
    MailDelivery delivery(messages);
    QSignalSpy progress(&delivery, &MailDelivery::progress);
    // The server is shared, so counts and indexes are taken relative to what it held before this
    // delivery.
    const int before = m_server.received();
    QVERIFY(delivery.deliver(job(m_server)));
    QCOMPARE(messages.texts(), QStringList{QLatin1String(MailDelivery::kSentMessage)});
    QCOMPARE(m_server.received(), before + 1);
    // recipients(before) and mailFrom(before) read the mail at index before, the one this delivery
    // added.
    QCOMPARE(m_server.recipients(before), QStringList({QStringLiteral("you@example.org"), QStringLiteral("hidden@example.org")}));
    QCOMPARE(m_server.mailFrom(before), QStringLiteral("me@example.org"));
    // The server keeps the text as sent (its line ends as received).
    QFile received(m_server.mailFile(before));
    QVERIFY(received.open(QIODevice::ReadOnly));
    QCOMPARE(received.readAll(), m_message);
    QVERIFY(!progress.isEmpty());
    // The last progress emission carries the message size in both arguments, which shows the final
    // report covers the whole message.
    QCOMPARE(progress.last().at(0).toLongLong(), qint64(m_message.size()));
    QCOMPARE(progress.last().at(1).toLongLong(), qint64(m_message.size()));
}

void TestSmtpDelivery::wrongPasswordIsTold()
{
    RecordingMessages messages;
    MailDelivery delivery(messages);
    SmtpJob wrong = job(m_server);
    wrong.password = QStringLiteral("wrong");
    const int before = m_server.received();
    QVERIFY(!delivery.deliver(wrong));
    QCOMPARE(messages.count(), 1);
    // The prefix is 14 characters long, so the size check below demands that some detail follows
    // it.
    QVERIFY2(messages.last().startsWith(QLatin1String("Email Error = ")), qPrintable(messages.last()));
    QVERIFY(messages.last().size() > 14);
    // A failed login must leave the server's count unchanged.
    QCOMPARE(m_server.received(), before);
}

void TestSmtpDelivery::serverNotRunning()
{
    // Listening on any free port and then closing it leaves a port where nothing listens, so the
    // connection is refused.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    RecordingMessages messages;
    MailDelivery delivery(messages);
    SmtpJob closed = job(m_server);
    closed.server = QStringLiteral("127.0.0.1:%1").arg(port);
    QVERIFY(!delivery.deliver(closed));
    // A refused connection gives two texts: the error first, then the unavailable message.
    QCOMPARE(messages.count(), 2);
    QVERIFY(messages.texts().at(0).startsWith(QLatin1String("Email Error = ")));
    QCOMPARE(messages.texts().at(1), QLatin1String(MailDelivery::kUnavailableMessage));
}

void TestSmtpDelivery::unknownHostAsksToTryAgain()
{
    RecordingMessages messages;
    messages.queueAnswer(Messages::Answer::Ok);
    messages.queueAnswer(Messages::Answer::Ok);
    // The third question gets Cancel, which ends the attempts with deliver returning false.
    messages.queueAnswer(Messages::Answer::Cancel);
    MailDelivery delivery(messages);
    SmtpJob unknown = job(m_server);
    unknown.server = unknownHost();
    QVERIFY(!delivery.deliver(unknown));
    // Two answers of OK: three attempts, each asked about.
    QCOMPARE(messages.texts(), QStringList(3, QLatin1String(MailDelivery::kConnectQuestion)));
}

void TestSmtpDelivery::serverThatNeverAnswers()
{
    // Takes the connection but never greets.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    RecordingMessages messages;
    MailDelivery delivery(messages);
    SmtpJob waiting = job(m_server);
    waiting.server = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    // One second keeps the wait short; exactly one timeout question is expected, so delivery stops
    // after the first wait.
    waiting.responseTimeoutSeconds = 1;
    QVERIFY(!delivery.deliver(waiting));
    QCOMPARE(messages.texts(), QStringList{QLatin1String(MailDelivery::kTimeOutQuestion)});
}

void TestSmtpDelivery::serverThatHangsUp()
{
    // A server in "drop" mode closes the connection, so delivery must report one error and never
    // the sent message.
    SmtpTestServer dropping(QStringLiteral("drop"));
    QVERIFY(dropping.start());
    RecordingMessages messages;
    MailDelivery delivery(messages);
    QVERIFY(!delivery.deliver(job(dropping)));
    QCOMPARE(messages.count(), 1);
    QVERIFY2(messages.last().startsWith(QLatin1String("Email Error = ")), qPrintable(messages.last()));
    QVERIFY(!messages.texts().contains(QLatin1String(MailDelivery::kSentMessage)));
    QCOMPARE(dropping.received(), 0);
}

void TestSmtpDelivery::untrustedCertificateIsRefused()
{
    RecordingMessages messages;
    MailDelivery delivery(messages);
    SmtpJob untrusted = job(m_server);
    // Without the certificate file the server's own certificate is not accepted, so delivery fails
    // before anything is sent.
    untrusted.certificateFile.clear();
    const int before = m_server.received();
    QVERIFY(!delivery.deliver(untrusted));
    QCOMPARE(messages.count(), 1);
    QVERIFY(messages.last().startsWith(QLatin1String("Email Error = ")));
    QCOMPARE(m_server.received(), before);
}

void TestSmtpDelivery::loginWithoutTlsIsRefused()
{
    // The "plain" server offers no TLS, and the job still carries a user and password, so delivery
    // refuses to log in at all.
    SmtpTestServer plain(QStringLiteral("plain"));
    QVERIFY(plain.start());
    RecordingMessages messages;
    MailDelivery delivery(messages);
    QVERIFY(!delivery.deliver(job(plain)));
    QCOMPARE(messages.count(), 1);
    QVERIFY(messages.last().startsWith(QLatin1String("Email Error = ")));
    QCOMPARE(plain.received(), 0);
}

void TestSmtpDelivery::sendsOverSmtps()
{
    SmtpTestServer smtps(QStringLiteral("smtps"));
    QVERIFY(smtps.start());
    RecordingMessages messages;
    MailDelivery delivery(messages);
    SmtpJob secure = job(smtps);
    secure.server = QStringLiteral("smtps://") + smtps.server();
    QVERIFY(delivery.deliver(secure));
    QCOMPARE(messages.texts(), QStringList{QLatin1String(MailDelivery::kSentMessage)});
    QCOMPARE(smtps.received(), 1);
}

QTEST_MAIN(TestSmtpDelivery)
#include "tst_smtpdelivery.moc"
