/*
 * Tests the mail window FrmEmail end to end: what it shows when opened, what each send puts on the
 * wire, how failed sends and bad input leave it, and how its caption, address, picker, warning and
 * font dialogs behave. initTestCase starts the shared SmtpTestServer once. Each test builds its
 * own MailWindowHarness, fills its settings and shared state, and opens a window through
 * h.window(); tests that send first call useServer. A send is checked through the server's count,
 * recipients and parsed mail, indexed by received() taken just before the send. Dialogs are
 * answered through h.onDialog and message boxes through h.messages.
 */
#include "MailWindowHarness.h"

#include "core/settings/SecretServicePasswordStore.h"
#include "mail/MailComposer.h"
#include "mail/MailDelivery.h"
#include "mail/MailWindowRules.h"
#include "mail/frmAddresses.h"
#include "mail/frmInetWarn.h"
#include "mail/frmMailCap.h"
#include "widgets/ImageView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTcpServer>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>
#include <QUuid>

#include <cmath>
#include <QtTest>

using namespace MailInspection;

namespace {

// Returns one column's text from every top-level row of PicsToSend, in row order; an empty list
// when there are no rows. The tests read column 0 as the path, 1 as the caption text and 2 as the
// caption html.
QStringList column(const FrmEmail& window, int column)
{
    QStringList texts;
    for (int row = 0; row < window.PicsToSend->topLevelItemCount(); ++row)
        texts << window.PicsToSend->topLevelItem(row)->text(column);
    return texts;
}

// Makes the row both current and selected, since RemovePicClicked is tested with and without a
// selection. The row must exist: topLevelItem gives null for an index past the end.
void select(FrmEmail& window, int row)
{
    QTreeWidgetItem* item = window.PicsToSend->topLevelItem(row);
    window.PicsToSend->setCurrentItem(item);
    item->setSelected(true);
}

// The contrast ratio (as for readable text on screens) of the colour most
// unlike the picture's commonest colour, its background, against it.
double textContrast(const QImage& picture)
{
    // Converting to RGB32 gives every pixel opaque alpha, so equal colours always hash to one key
    // whatever the grab's format.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    // The background is the colour with the highest pixel count; on a tie the first one met in
    // hash order wins.
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // Relative luminance: each channel is linearised from its 0..255 value, then weighted; white
    // gives 1 and black gives 0.
    const auto luminance = [](QRgb rgb) {
        const auto linear = [](int channel) {
            const double c = channel / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
    };
    const double back = luminance(background);
    // Starting at 1, the ratio of any colour with itself, makes a one-colour picture return 1.
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double other = luminance(it.key());
        // Lighter over darker, each plus 0.05: black on white gives (1 + 0.05) / (0 + 0.05) = 21,
        // the highest possible. The background's own entry only yields 1, so it never wins.
        best = qMax(best, (qMax(back, other) + 0.05) / (qMin(back, other) + 0.05));
    }
    return best;
}

// Records the progress label as it looks when the send's first message
// comes up, which is while the send still holds the window.
class LabelWatchingMessages final : public Messages {
public:
    // Set after the window is built; while null, see() records no label.
    FrmEmail* window = nullptr;
    QImage label;
    QString labelText;
    bool windowEnabled = true;
    QStringList texts;

    // Both kinds of message go through see(), so the first one captures the label whichever kind
    // it is.
    void show(const QString& text, Icon) override { see(text); }
    Answer ask(const QString& text, Buttons, Icon) override
    {
        see(text);
        // Cancel ends any connect or time-out question, so a failing send stops at its first
        // question.
        return Answer::Cancel;
    }

private:
    // Captures only while no text has been recorded yet, so the grab reflects the first message
    // and not a later one shown after the window is handed back.
    void see(const QString& text)
    {
        if (texts.isEmpty() && window) {
            label = window->Label4->grab().toImage();
            labelText = window->Label4->text();
            // Defaults to true, so a test asserting it is false passes only if a capture really
            // happened while the window was disabled.
            windowEnabled = window->isEnabled();
        }
        texts << text;
    }
};

// A host name the resolver refuses by itself, without asking a name server.
QString unknownHost()
{
    // The 64-character label is longer than the 63 characters a DNS label may hold; the port
    // suffix keeps the host:port form the server settings use.
    return QString(64, QLatin1Char('a')) + QStringLiteral(".invalid:25");
}

} // namespace

// One slot per behaviour of the mail window; data slots feed the tests of the same name row by
// row.
class TestMailWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void startUpFillsSendersRowsAndTexts();
    void inlineSendCarriesEverything();
    void attachmentSendWithDefaults();
    void inHouseSenderUsesItsOwnServer();
    void passwordFromTheDesktopKeyring();

    void failedSendsKeepTheWindow_data();
    void failedSendsKeepTheWindow();
    void badInputIsRefusedBeforeSending_data();
    void badInputIsRefusedBeforeSending();
    void largeAttachmentRefusedByServer();
    void typedRecipientsAreSentToOrRefused_data();
    void typedRecipientsAreSentToOrRefused();

    void addressBookFillsTheField();
    void closingAsksWhenSomethingWasComposed_data();
    void closingAsksWhenSomethingWasComposed();
    void progressIsReadableAndResetAfterAFailedSend();
    void listHeadingsShowWholeAtSmallestAndDefaultSize();
    void captionsEditedAndKeptByPicture();
    void addOthersAndPreview();
    void internetWarning();
    void fontDialogFormatsTheSelection();

private:
    // Started once in initTestCase and shared by every test, so mail from earlier tests stays
    // counted; tests compare against received() taken before their own send.
    SmtpTestServer m_server;
    // Fills the window for a send to the test server.
    void fill(FrmEmail& window);
};

void TestMailWindow::initTestCase()
{
    QVERIFY(m_server.start());
}

void TestMailWindow::fill(FrmEmail& window)
{
    // The quoted display name holds a comma, so splitting the box must respect quotes to find
    // exactly two addresses.
    window.txtTO->setText(QStringLiteral("ann@example.org, \"Doe, Jane\" <jane@example.org>"));
    window.txtCC->setText(QStringLiteral("cc@example.org"));
    window.txtBCC->setText(QStringLiteral("hidden@example.org"));
    // A subject outside ASCII, so tests can check it arrives decoded unchanged.
    window.MailSubject->setText(QStringLiteral("Grüße aus Köln — été"));
    window.MailText->setPlainText(QStringLiteral("Hello all"));
}

void TestMailWindow::startUpFillsSendersRowsAndTexts()
{
    MailWindowHarness h;
    // AltEmailFrom adds a second sender; LastNameUsed becomes the edit text without becoming an
    // item, as the count of 2 shows.
    h.settings->setText(QStringLiteral("AltEmailFrom"), QStringLiteral("alt@example.org"));
    h.settings->setText(QStringLiteral("LastNameUsed"), QStringLiteral("Someone <some@example.org>"));
    // The empty middle path is dropped together with its caption: "lost" vanishes and "C" stays
    // with c.jpg.
    h.state.EmailQueue.setItems({QStringLiteral("/p/a.jpg"), QString(), QStringLiteral("/p/c.jpg")});
    h.state.EmailCaptionText = {QStringLiteral("A"), QStringLiteral("lost"), QStringLiteral("C")};
    // Only one html caption is given; the window pads the list to the queue's three entries, as
    // the check on the state shows.
    h.state.EmailCaptionHtml = {QStringLiteral("<b>A</b>")};
    h.state.EmailSubject = QStringLiteral("Last subject");
    h.state.EmailBodyText = QStringLiteral("Last body");
    auto w = h.window();
    QCOMPARE(w->windowTitle(), QStringLiteral("Lumivo Mail"));
    QCOMPARE(w->txtFrom->count(), 2);
    QCOMPARE(w->txtFrom->itemText(0), QStringLiteral("Zoë Me <me@example.org>"));
    QCOMPARE(w->txtFrom->itemText(1), QStringLiteral("alt@example.org"));
    QCOMPARE(w->txtFrom->currentText(), QStringLiteral("Someone <some@example.org>"));
    QCOMPARE(column(*w, 0), QStringList({QStringLiteral("/p/a.jpg"), QStringLiteral("/p/c.jpg")}));
    QCOMPARE(column(*w, 1), QStringList({QStringLiteral("A"), QStringLiteral("C")}));
    QCOMPARE(column(*w, 2), QStringList({QStringLiteral("<b>A</b>"), QString()}));
    QCOMPARE(h.state.EmailCaptionHtml.size(), 3);
    QCOMPARE(w->MailSubject->text(), QStringLiteral("Last subject"));
    QCOMPARE(w->MailText->toPlainText(), QStringLiteral("Last body"));
    QVERIFY(w->previewsEnabled());

    // No names and no alternative: one empty entry.
    MailWindowHarness empty;
    empty.settings->setText(QStringLiteral("EmailFrom"), QString());
    empty.settings->setText(QStringLiteral("EmailName"), QString());
    auto e = empty.window();
    QCOMPARE(e->txtFrom->count(), 1);
    QCOMPARE(e->txtFrom->currentText(), QString());
    QCOMPARE(e->PicsToSend->topLevelItemCount(), 0);
}

void TestMailWindow::inlineSendCarriesEverything()
{
    MailWindowHarness h;
    h.useServer(m_server);
    // With SendItToMe on, the sender's own address is appended as the last recipient.
    h.settings->setText(QStringLiteral("SendItToMe"), QStringLiteral("1"));
    const QStringList paths = {h.picture(QStringLiteral("q/one.jpg"), 400), h.picture(QStringLiteral("q/two.jpg"), 300),
                               h.picture(QStringLiteral("q/three.jpg"), 200)};
    h.state.EmailQueue.setItems(paths);
    h.state.EmailCaptionText = {QStringLiteral("First"), QString(), QStringLiteral("Third")};
    h.state.EmailCaptionHtml = {QStringLiteral("<SPAN STYLE=\"a\">First</SPAN>"), QString(),
                                QStringLiteral("<SPAN STYLE=\"c\">Third</SPAN>")};
    auto w = h.window();
    fill(*w);
    // The bold text with a euro sign goes in through a cursor so the html part must carry a
    // formatted span and an entity while the plain part keeps the raw character.
    QTextCursor cursor(w->MailText->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral(" in bold €"), bold);
    const int before = m_server.received();
    w->SendInLineClicked();

    // Exactly one message, the success text: no question or error came up on the way.
    QCOMPARE(h.messages.texts(), QStringList{QLatin1String(MailDelivery::kSentMessage)});
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QCOMPARE(m_server.received(), before + 1);
    QCOMPARE(m_server.mailFrom(before), QStringLiteral("me@example.org"));
    // The envelope order follows the boxes: To, then CC, then BCC, then the sender added by
    // SendItToMe.
    QCOMPARE(m_server.recipients(before),
             QStringList({QStringLiteral("ann@example.org"), QStringLiteral("jane@example.org"),
                          QStringLiteral("cc@example.org"), QStringLiteral("hidden@example.org"),
                          QStringLiteral("me@example.org")}));
    QVERIFY(w->Label4->text().startsWith(QLatin1String("Sending Email Now total Bytes in email - ")));
    QCOMPARE(w->SendProgress->value(), w->SendProgress->maximum());

    const QJsonObject mail = m_server.mail(before);
    QCOMPARE(text(mail, "subject"), QStringLiteral("Grüße aus Köln — été"));
    QCOMPARE(text(mail, "from"), QStringLiteral("Zoë Me <me@example.org>"));
    // The BCC address is a recipient of the envelope but appears neither as a header nor anywhere
    // in the raw file.
    QVERIFY(mail.value(QStringLiteral("bcc")).isNull());
    QFile raw(m_server.mailFile(before));
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QVERIFY(!raw.readAll().contains("hidden@example.org"));
    const QJsonArray entities = mail.value(QStringLiteral("entities")).toArray();
    // Eight parts: related container, alternative container, plain text, html, the program's
    // lmv.jpg, then the three pictures at 5, 6 and 7.
    QCOMPARE(entities.size(), 8);
    QCOMPARE(text(entity(mail, 0), "boundary"), QLatin1String(MailComposer::kRelatedBoundary));
    QCOMPARE(text(entity(mail, 1), "boundary"), QLatin1String(MailComposer::kAlternativeBoundary));
    QCOMPARE(QString::fromUtf8(payload(entity(mail, 2))), QStringLiteral("Hello all in bold €\r\n"));
    // The html part is split on CRLF, and the fixed line indices below assume the layout the
    // window writes for this body and these three rows.
    const QStringList html = QString::fromLatin1(payload(entity(mail, 3))).split(QStringLiteral("\r\n"));
    QVERIFY2(html.at(3).startsWith(QLatin1String("<div><font face=Arial size=2><SPAN STYLE=")), qPrintable(html.at(3)));
    QVERIFY(html.at(3).contains(QLatin1String("font-weight:bold\"> in bold &#8364;</SPAN></font></div>")));
    QCOMPARE(html.at(6), QStringLiteral("<div><font face=Arial size=2><SPAN STYLE=\"a\">First</SPAN></font></div>"));
    QCOMPARE(html.at(7), QStringLiteral("<div><font face=Arial size=2>-------one.jpg --------</font></div>"));
    QCOMPARE(html.at(9), QStringLiteral("<div><font face=Arial size=2>-------two.jpg --------</font></div>"));
    QCOMPARE(html.at(11), QStringLiteral("<div><font face=Arial size=2><SPAN STYLE=\"c\">Third</SPAN></font></div>"));
    QCOMPARE(payload(entity(mail, 4)), TestPictures::readFile(h.paths.programFile(QStringLiteral("lmv.jpg"))));
    for (int row = 0; row < 3; ++row) {
        // Each picture's Content-ID is pictureId(row) in angle brackets, so the html can refer to
        // picture row by row.
        QCOMPARE(text(entity(mail, 5 + row), "cid"), QStringLiteral("<%1>").arg(QString::fromLatin1(MailComposer::pictureId(row))));
        QCOMPARE(payload(entity(mail, 5 + row)), TestPictures::readFile(paths[row]));
    }

    // What the window keeps for its next opening.
    QCOMPARE(h.settings->text(QStringLiteral("LastNameUsed")), QStringLiteral("Zoë Me <me@example.org>"));
    QCOMPARE(h.state.EmailSubject, QStringLiteral("Grüße aus Köln — été"));
    QCOMPARE(h.state.EmailBodyText, QStringLiteral("Hello all in bold €"));
    QCOMPARE(h.state.EmailCaptionText, QStringList({QStringLiteral("First"), QString(), QStringLiteral("Third")}));
}

void TestMailWindow::attachmentSendWithDefaults()
{
    MailWindowHarness h;
    h.useServer(m_server);
    // Port 1 on SmtpServer would refuse the connection; the send still succeeds, so the attachment
    // send does not go through SmtpServer here.
    h.settings->setText(QStringLiteral("SmtpServer"), QStringLiteral("127.0.0.1:1"));
    h.settings->setText(QStringLiteral("EmailFrom"), QString());
    h.settings->setText(QStringLiteral("EmailName"), QString());
    // With EmailFrom and EmailName empty, the sender comes from DefaultSender.
    h.settings->setText(QStringLiteral("DefaultSender"), QStringLiteral("Default <default@example.org>"));
    const QString a = h.picture(QStringLiteral("Été.jpg"), 300);
    h.state.EmailQueue.setItems({a});
    // Captions are not carried by an attachment send, as the raw file check below shows.
    h.state.EmailCaptionText = {QStringLiteral("not sent")};
    auto w = h.window();
    w->txtTO->setText(QStringLiteral("you@example.org"));
    w->MailText->setPlainText(QStringLiteral("See attached"));
    const int before = m_server.received();
    w->SendMailClicked();
    QCOMPARE(h.messages.texts(), QStringList{QLatin1String(MailDelivery::kSentMessage)});
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QCOMPARE(m_server.mailFrom(before), QStringLiteral("default@example.org"));
    const QJsonObject mail = m_server.mail(before);
    QCOMPARE(text(mail, "subject"), QStringLiteral("Pictures from Lumivo User"));
    QCOMPARE(text(mail, "from"), QStringLiteral("Default <default@example.org>"));
    QCOMPARE(text(entity(mail, 0), "type"), QStringLiteral("multipart/mixed"));
    QCOMPARE(QString::fromLatin1(payload(entity(mail, 1))), QStringLiteral("See attached\r\n"));
    // The attachment keeps its non-ASCII file name.
    QCOMPARE(text(entity(mail, 2), "filename"), QStringLiteral("Été.jpg"));
    QCOMPARE(payload(entity(mail, 2)), TestPictures::readFile(a));
    QFile raw(m_server.mailFile(before));
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QVERIFY(!raw.readAll().contains("not sent"));
    // The attachment send stores no sender and keeps the default subject.
    QVERIFY(h.settings->text(QStringLiteral("LastNameUsed")).isEmpty());
    QCOMPARE(h.state.EmailSubject, QStringLiteral("Pictures from Lumivo User"));
}

void TestMailWindow::inHouseSenderUsesItsOwnServer()
{
    MailWindowHarness h;
    h.useServer(m_server);
    // The outside server is not running; only the in-house one is.
    h.settings->setText(QStringLiteral("SmtpServer"), QStringLiteral("127.0.0.1:1"));
    // Senders ending in this domain go through HouseSmtpServer rather than the outside SmtpServer.
    h.settings->setText(QStringLiteral("HouseSender"), QStringLiteral("@house.example"));
    h.settings->setText(QStringLiteral("HouseSmtpServer"), m_server.server());
    auto w = h.window();
    // The upper-case domain does not count as in-house, so this send is routed to the closed
    // outside server and fails.
    w->txtFrom->setEditText(QStringLiteral("Me <me@HOUSE.example>"));
    w->txtTO->setText(QStringLiteral("you@example.org"));
    w->SendInLineClicked();
    QVERIFY(h.messages.texts().at(0).startsWith(QLatin1String("Email Error = ")));   // other case: outside server
    QCOMPARE(w->result(), int(QDialog::Rejected));
    // The same window is reused, showing that a refused send leaves it ready to send again.
    h.messages.clear();
    w->txtFrom->setEditText(QStringLiteral("Me <me@house.example>"));
    w->SendInLineClicked();
    QCOMPARE(h.messages.texts(), QStringList{QLatin1String(MailDelivery::kSentMessage)});
}

void TestMailWindow::passwordFromTheDesktopKeyring()
{
    // Needs a keyring session the test script provides; otherwise the test is skipped rather than
    // failed.
    if (qEnvironmentVariableIsEmpty("LUMIVO_TEST_KEYRING"))
        QSKIP("No test keyring session (run through scripts/run-tests.sh)");
    MailWindowHarness h;
    h.useServer(m_server);
    // A fresh service name per run keeps this entry apart from any other run's.
    SecretServicePasswordStore keyring(QStringLiteral("LumivoTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QString error;
    QCOMPARE(keyring.writePassword(QStringLiteral("SmtpPassword"), QString::fromUtf8(SmtpTestServer::kPassword), error),
             PasswordStore::WriteStatus::Stored);
    // Built directly instead of through h.window() so the window reads its password from the real
    // keyring rather than the harness's store.
    FrmEmail w(h.state, *h.settings, h.paths, h.messages, keyring);
    w.txtTO->setText(QStringLiteral("you@example.org"));
    w.SendMailClicked();
    // Removed before the check, since a failing QCOMPARE returns at once and would leave the entry
    // behind.
    keyring.removePassword(QStringLiteral("SmtpPassword"), error);
    QCOMPARE(h.messages.texts(), QStringList{QLatin1String(MailDelivery::kSentMessage)});
}

void TestMailWindow::failedSendsKeepTheWindow_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("expected");   // message texts; "*" ends a prefix
    // An empty server keeps the harness's working server; only the password is wrong.
    QTest::newRow("wrong password") << QString() << QStringLiteral("wrong") << QStringList{QStringLiteral("Email Error = *")};
    // A port with nothing listening gives an error, then the unavailable notice.
    QTest::newRow("server not running") << QStringLiteral("closed") << QString()
                                        << QStringList{QStringLiteral("Email Error = *"),
                                                       QLatin1String(MailDelivery::kUnavailableMessage)};
    // The name cannot be resolved, so only the connect question comes up, answered Cancel.
    QTest::newRow("unknown host") << unknownHost() << QString()
                                  << QStringList{QLatin1String(MailDelivery::kConnectQuestion)};
    QTest::newRow("hangs up mid-transfer") << QStringLiteral("drop") << QString()
                                           << QStringList{QStringLiteral("Email Error = *")};
    // Accepts the connection but never speaks, so the send runs into its time-out question.
    QTest::newRow("never answers") << QStringLiteral("silent") << QString()
                                   << QStringList{QLatin1String(MailDelivery::kTimeOutQuestion)};
}

void TestMailWindow::failedSendsKeepTheWindow()
{
    QFETCH(QString, server);
    QFETCH(QString, password);
    QFETCH(QStringList, expected);
    MailWindowHarness h;
    h.useServer(m_server);
    // Both helpers are made before the branches so they stay alive through both sends.
    SmtpTestServer dropping(QStringLiteral("drop"));
    QTcpServer silent;
    if (server == QLatin1String("closed")) {
        // The probe picks a free port and is destroyed at the end of this block, so nothing
        // listens on that port any more.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        server = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    } else if (server == QLatin1String("drop")) {
        QVERIFY(dropping.start());
        server = dropping.server();
    } else if (server == QLatin1String("silent")) {
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        server = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    }
    // Both settings are set so the inline and the attachment send each meet the failing server.
    if (!server.isEmpty()) {
        h.settings->setText(QStringLiteral("SmtpServer"), server);
        h.settings->setText(QStringLiteral("AttachSmtpServer"), server);
    }
    if (!password.isEmpty()) {
        QString error;
        h.passwords.writePassword(QStringLiteral("SmtpPassword"), password, error);
    }
    // Any question the send asks is answered Cancel, ending the attempt.
    h.messages.setDefaultAnswer(Messages::Answer::Cancel);
    const QString picture = h.picture(QStringLiteral("x.jpg"));
    h.state.EmailQueue.setItems({picture});
    h.state.EmailCaptionText = {QStringLiteral("cap")};
    h.state.EmailCaptionHtml = {QStringLiteral("<SPAN STYLE=\"x\">cap</SPAN>")};
    const int before = m_server.received();
    // Each pass uses a new window on the same harness, first for the inline send, then for the
    // attachment send.
    for (const bool inlineSend : {true, false}) {
        h.messages.clear();
        auto w = h.window();
        // A short response time-out keeps the silent row from stalling the test.
        w->setResponseTimeout(1);
        fill(*w);
        inlineSend ? w->SendInLineClicked() : w->SendMailClicked();
        QCOMPARE(h.messages.count(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QString& want = expected.at(i);
            // A trailing star marks a prefix: the error text after it comes from the failure and
            // varies.
            if (want.endsWith(QLatin1Char('*')))
                QVERIFY2(h.messages.texts().at(i).startsWith(want.chopped(1)), qPrintable(h.messages.texts().at(i)));
            else
                QCOMPARE(h.messages.texts().at(i), want);
        }
        QVERIFY(!h.messages.texts().contains(QLatin1String(MailDelivery::kSentMessage)));
        // Still open, everything as typed, and ready for another try.
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QVERIFY(w->isEnabled());
        QVERIFY(!w->isSending());
        QCOMPARE(w->txtTO->text(), QStringLiteral("ann@example.org, \"Doe, Jane\" <jane@example.org>"));
        QCOMPARE(w->MailSubject->text(), QStringLiteral("Grüße aus Köln — été"));
        QCOMPARE(w->MailText->toPlainText(), QStringLiteral("Hello all"));
        QCOMPARE(column(*w, 1), QStringList{QStringLiteral("cap")});
        // The state keeps the caption too, so a failed send loses nothing for the next opening.
        QCOMPARE(h.state.EmailCaptionText, QStringList{QStringLiteral("cap")});
    }
    // No attempt reached the shared server, and the dropping server completed no mail.
    QCOMPARE(m_server.received(), before);
    QCOMPARE(dropping.received(), 0);
}

void TestMailWindow::badInputIsRefusedBeforeSending_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("bcc");
    QTest::addColumn<bool>("deletePicture");
    QTest::addColumn<QString>("message");
    // Only separators and spaces: no address at all.
    QTest::newRow("empty To") << QStringLiteral(" , ") << QString() << false
                              << QString::fromLatin1(MailWindowRules::kEmptyToMessage);
    QTest::newRow("no @ in To") << QStringLiteral("ann@example.org, bob") << QString() << false
                                << QStringLiteral("\"bob\" is not an e-mail address. Please correct it and send again.");
    // The refusal names the address inside the angle brackets, not the whole entry.
    QTest::newRow("no @ in BCC") << QStringLiteral("ann@example.org") << QStringLiteral("Eve <eve>") << false
                                 << QStringLiteral("\"eve\" is not an e-mail address. Please correct it and send again.");
    // %1 is replaced by the picture's path; only the start is compared, as the rest may vary.
    QTest::newRow("picture deleted since queued") << QStringLiteral("ann@example.org") << QString() << true
                                                  << QStringLiteral("The picture \"%1\" cannot be read");
}

void TestMailWindow::badInputIsRefusedBeforeSending()
{
    QFETCH(QString, to);
    QFETCH(QString, bcc);
    QFETCH(bool, deletePicture);
    QFETCH(QString, message);
    MailWindowHarness h;
    h.useServer(m_server);
    const QString picture = h.picture(QStringLiteral("gone.jpg"));
    h.state.EmailQueue.setItems({picture});
    const int before = m_server.received();
    for (const bool inlineSend : {true, false}) {
        h.messages.clear();
        auto w = h.window();
        w->txtTO->setText(to);
        w->txtBCC->setText(bcc);
        // Deleted after the window is built, so the row exists but its file is gone when the send
        // checks it.
        if (deletePicture)
            QVERIFY(QFile::remove(picture));
        inlineSend ? w->SendInLineClicked() : w->SendMailClicked();
        // Exactly one message: the check stops the send before any connection.
        QCOMPARE(h.messages.count(), 1);
        if (message.contains(QLatin1String("%1")))
            QVERIFY2(h.messages.last().startsWith(message.arg(picture)), qPrintable(h.messages.last()));
        else
            QCOMPARE(h.messages.last(), message);
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QCOMPARE(w->txtTO->text(), to);
        QCOMPARE(column(*w, 0), QStringList{picture});
        // The file is written again, with one byte, so the next pass sees the same row.
        if (deletePicture)
            QVERIFY(TestPictures::writeFile(picture, QByteArray("x")));
    }
    QCOMPARE(m_server.received(), before);
}

void TestMailWindow::largeAttachmentRefusedByServer()
{
    // 50 MB is more than the test server takes (32 MB): its refusal is told
    // and the window stays as it was.
    MailWindowHarness h;
    h.useServer(m_server);
    const QString big = h.dir.filePath(QStringLiteral("big.jpg"));
    {
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A 1 MiB block written 50 times gives 52,428,800 bytes.
        const QByteArray block(1024 * 1024, '\x5a');
        for (int i = 0; i < 50; ++i)
            QCOMPARE(file.write(block), qint64(block.size()));
    }
    h.state.EmailQueue.setItems({big});
    auto w = h.window();
    w->txtTO->setText(QStringLiteral("you@example.org"));
    const int before = m_server.received();
    w->SendMailClicked();
    QCOMPARE(h.messages.count(), 1);
    QVERIFY2(h.messages.last().startsWith(QLatin1String("Email Error = ")), qPrintable(h.messages.last()));
    // Matches only the leading part of the size stated in the refusal.
    QVERIFY2(h.messages.last().contains(QLatin1String("does not take a mail of 68.")), qPrintable(h.messages.last()));
    QCOMPARE(w->result(), int(QDialog::Rejected));
    QCOMPARE(column(*w, 0), QStringList{big});
    QCOMPARE(m_server.received(), before);
}

void TestMailWindow::typedRecipientsAreSentToOrRefused_data()
{
    QTest::addColumn<QString>("box");           // To, CC, BCC or the sender's name
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");       // empty: sent
    QTest::addColumn<QStringList>("recipients");
    QTest::newRow("two in To") << QStringLiteral("To") << QStringLiteral("Bob <bob@example.org>, carol@example.org")
                               << QString() << QStringList{QStringLiteral("bob@example.org"), QStringLiteral("carol@example.org")};
    // Without a comma the whole text is taken as one entry and refused as it stands.
    QTest::newRow("no comma between") << QStringLiteral("To") << QStringLiteral("Bob <bob@example.org> carol@example.org")
                                      << QStringLiteral("\"Bob <bob@example.org> carol@example.org\" is not an e-mail address. "
                                                        "Please correct it and send again.")
                                      << QStringList{};
    // A line break in a box is refused before sending, so the text after it can never reach the
    // server as a command.
    QTest::newRow("line break and a command") << QStringLiteral("To")
                                              << QStringLiteral("bob@example.org\r\nRCPT TO:<spy@evil.example>")
                                              << QStringLiteral("The To box holds a line break. Please write it on one line "
                                                                "and send again.")
                                              << QStringList{};
    QTest::newRow("line break in CC") << QStringLiteral("CC") << QStringLiteral("cc@example.org\nspy@evil.example")
                                      << QStringLiteral("The CC box holds a line break. Please write it on one line and "
                                                        "send again.")
                                      << QStringList{};
    QTest::newRow("line break in a BCC name") << QStringLiteral("BCC")
                                              << QStringLiteral("\"Eve\r\nBcc: spy@evil.example\" <eve@example.org>")
                                              << QStringLiteral("The BCC box holds a line break. Please write it on one line "
                                                                "and send again.")
                                              << QStringList{};
    // The sender's name goes in through EmailName, since From is a combo box filled from settings.
    QTest::newRow("line break in the sender's name") << QStringLiteral("name") << QStringLiteral("Me\r\nBcc: evil1@x.com")
                                                     << QStringLiteral("The From box holds a line break. Please write it on "
                                                                       "one line and send again.")
                                                     << QStringList{};
    // A comma in the name must still give one From header holding one address, as checked below.
    QTest::newRow("sender's name with a comma") << QStringLiteral("name") << QStringLiteral("Doe, Zoë") << QString()
                                                << QStringList{QStringLiteral("ann@example.org")};
}

void TestMailWindow::typedRecipientsAreSentToOrRefused()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QStringList, recipients);
    MailWindowHarness h;
    h.useServer(m_server);
    // Set before any window is built, since the sender box is filled when the window opens.
    if (box == QLatin1String("name"))
        h.settings->setText(QStringLiteral("EmailName"), text);
    for (const bool inlineSend : {true, false}) {
        h.messages.clear();
        auto w = h.window();
        w->txtTO->setText(QStringLiteral("ann@example.org"));
        // Null for the name row, whose text is already in the sender box.
        QLineEdit* field = box == QLatin1String("To") ? w->txtTO : box == QLatin1String("CC") ? w->txtCC
                         : box == QLatin1String("BCC") ? w->txtBCC : nullptr;
        if (field) {
            field->setText(text);
            // Confirms the line edit kept the line break, so a refusal comes from the window's own
            // check.
            QCOMPARE(field->text(), text);
        } else {
            QVERIFY(w->txtFrom->currentText().contains(text));
        }
        // Taken on each pass, since the first pass may add a mail.
        const int before = m_server.received();
        inlineSend ? w->SendInLineClicked() : w->SendMailClicked();
        if (message.isEmpty()) {
            QCOMPARE(h.messages.texts(), QStringList{QLatin1String(MailDelivery::kSentMessage)});
            QCOMPARE(m_server.received(), before + 1);
            QCOMPARE(m_server.recipients(before), recipients);
            const QJsonObject mail = m_server.mail(before);
            QCOMPARE(mail.value(QStringLiteral("header_counts")).toObject().value(QStringLiteral("from")).toInt(), 1);
            QCOMPARE(mail.value(QStringLiteral("from_addresses")).toArray().size(), 1);
        } else {
            QCOMPARE(h.messages.texts(), QStringList{message});
            QCOMPARE(m_server.received(), before);
            QCOMPARE(w->result(), int(QDialog::Rejected));
        }
    }
}

void TestMailWindow::closingAsksWhenSomethingWasComposed_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("asks");
    QTest::newRow("nothing") << QString() << false;
    QTest::newRow("typed, then erased") << QStringLiteral("erased") << false;
    QTest::newRow("To") << QStringLiteral("to") << true;
    QTest::newRow("subject") << QStringLiteral("subject") << true;
    QTest::newRow("text") << QStringLiteral("text") << true;
    QTest::newRow("sender") << QStringLiteral("sender") << true;
    QTest::newRow("caption") << QStringLiteral("caption") << true;
    QTest::newRow("picture removed") << QStringLiteral("removed") << true;
}

void TestMailWindow::closingAsksWhenSomethingWasComposed()
{
    QFETCH(QString, change);
    QFETCH(bool, asks);
    MailWindowHarness h;
    h.state.EmailQueue.setItems({h.picture(QStringLiteral("c.jpg"))});
    h.state.EmailSubject = QStringLiteral("Last subject");
    h.state.EmailBodyText = QStringLiteral("Last text");
    // Used by the caption row: the editor's text is set to Sunset and accepted.
    h.onDialog = [](QDialog& dialog) {
        auto& editor = dynamic_cast<frmMailCap&>(dialog);
        editor.MailCaption->setPlainText(QStringLiteral("Sunset"));
        editor.OkClicked();
    };
    // Escape, then the close box.
    for (const bool escape : {true, false}) {
        h.messages.clear();
        auto w = h.window();
        // Shown and exposed, since key clicks and the Escape key need a visible window.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        if (change == QLatin1String("erased")) {
            // Two characters typed and both erased leave the box as it opened, so no question
            // comes.
            QTest::keyClicks(w->txtTO, QStringLiteral("ab"));
            QTest::keyClick(w->txtTO, Qt::Key_Backspace);
            QTest::keyClick(w->txtTO, Qt::Key_Backspace);
        } else if (change == QLatin1String("to")) {
            QTest::keyClicks(w->txtTO, QStringLiteral("ann@example.org"));
        } else if (change == QLatin1String("subject")) {
            QTest::keyClicks(w->MailSubject, QStringLiteral("!"));
        } else if (change == QLatin1String("text")) {
            QTest::keyClicks(w->MailText, QStringLiteral("More"));
        } else if (change == QLatin1String("sender")) {
            w->txtFrom->setEditText(QStringLiteral("other@example.org"));
        } else if (change == QLatin1String("caption")) {
            w->rowDoubleClicked(w->PicsToSend->topLevelItem(0));
        } else if (change == QLatin1String("removed")) {
            select(*w, 0);
            w->RemovePicClicked();
        }
        // Escape goes to the dialog's key handling; close() goes through the close event.
        const auto closeOnce = [&] { escape ? QTest::keyClick(w.get(), Qt::Key_Escape) : void(w->close()); };
        if (asks) {
            // No keeps the window open; Yes on the second try closes it, making two questions in
            // all.
            h.messages.queueAnswer(Messages::Answer::No);
            closeOnce();
            QCOMPARE(h.messages.texts(), QStringList{QLatin1String(MailWindowRules::kCloseQuestion)});
            QVERIFY(w->isVisible());
            h.messages.queueAnswer(Messages::Answer::Yes);
            closeOnce();
            QCOMPARE(h.messages.count(), 2);
        } else {
            closeOnce();
            QCOMPARE(h.messages.count(), 0);
        }
        QVERIFY(!w->isVisible());
        // Both ways of closing leave the result Rejected.
        QCOMPARE(w->result(), int(QDialog::Rejected));
    }
}

void TestMailWindow::progressIsReadableAndResetAfterAFailedSend()
{
    MailWindowHarness h;
    h.useServer(m_server);
    // Closed explicitly right away, so the failing runs meet a port with nothing listening.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const QString closed = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    h.state.EmailQueue.setItems({h.picture(QStringLiteral("p.jpg"), 400)});
    // The label's palette of a window that never sent, to compare against after a failed send.
    const QPalette idle = h.window()->Label4->palette();
    for (const bool working : {true, false}) {
        h.settings->setText(QStringLiteral("SmtpServer"), working ? m_server.server() : closed);
        h.settings->setText(QStringLiteral("AttachSmtpServer"), working ? m_server.server() : closed);
        for (const bool inlineSend : {true, false}) {
            // Each pass uses its own recorder so the capture holds only this send's first message.
            LabelWatchingMessages messages;
            FrmEmail w(h.state, *h.settings, h.paths, messages, h.passwords);
            // Set after construction because the recorder must be passed to the constructor.
            messages.window = &w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.txtTO->setText(QStringLiteral("you@example.org"));
            inlineSend ? w.SendInLineClicked() : w.SendMailClicked();
            // While the send runs the window is disabled; its progress still reads well.
            QVERIFY(!messages.windowEnabled);
            QVERIFY2(messages.labelText.startsWith(QLatin1String("Sending Email Now total Bytes in email - ")),
                     qPrintable(messages.labelText));
            const double contrast = textContrast(messages.label);
            // 4.5 is the lowest accepted ratio between the label's text and its background.
            QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
            if (working) {
                QCOMPARE(messages.texts, QStringList{QLatin1String(MailDelivery::kSentMessage)});
                // A working send ends with the success text; the reset checks apply only to
                // failures.
                continue;
            }
            // Failed: the progress is as before the send.
            QVERIFY(messages.texts.at(0).startsWith(QLatin1String("Email Error = ")));
            // After a failure the label text, bar value and both palette colours match the idle
            // window.
            QCOMPARE(w.Label4->text(), QStringLiteral("Send Progress"));
            QCOMPARE(w.SendProgress->value(), 0);
            QCOMPARE(w.Label4->palette().color(QPalette::Window), idle.color(QPalette::Window));
            QCOMPARE(w.Label4->palette().color(QPalette::WindowText), idle.color(QPalette::WindowText));
        }
    }
}

void TestMailWindow::listHeadingsShowWholeAtSmallestAndDefaultSize()
{
    MailWindowHarness h;
    h.state.EmailQueue.setItems({h.picture(QStringLiteral("a rather long folder name/with a long picture name.jpg"))});
    auto w = h.window();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QSize opened = w->size();
    // The 1x1 size is raised to the window's minimum; the second pass restores the opening size.
    for (const QSize size : {QSize(1, 1), opened}) {
        w->resize(size);
        // QTRY waits because a resize can take effect only after the window system answers.
        QTRY_COMPARE(w->size(), size.expandedTo(w->minimumSize()));
        const QHeaderView* header = w->PicsToSend->header();
        int right = 0;
        for (const int column : {int(FrmEmail::PathColumn), int(FrmEmail::CaptionColumn)}) {
            QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                     qPrintable(QStringLiteral("column %1 at %2x%3: %4 of %5").arg(column).arg(w->width()).arg(w->height())
                                    .arg(header->sectionSize(column)).arg(header->sectionSizeHint(column))));
            // The path and caption columns start at the left edge and follow each other without
            // gaps.
            QCOMPARE(header->sectionViewportPosition(column), right);
            right += header->sectionSize(column);
        }
        // Both columns fit inside the visible area, so neither heading is cut.
        QVERIFY(right <= header->viewport()->width());
    }
}

void TestMailWindow::addressBookFillsTheField()
{
    MailWindowHarness h;
    auto w = h.window();
    // OK with two entries.
    h.onDialog = [](QDialog& dialog) {
        // OK with nothing chosen must leave the field as it was.
        dynamic_cast<frmAddresses&>(dialog).OkClicked();
    };
    w->txtTO->setText(QStringLiteral("first@example.org"));
    w->recipientsClicked(w->txtTO);
    QCOMPARE(w->txtTO->text(), QStringLiteral("first@example.org"));   // nothing chosen: unchanged

    h.onDialog = [&h](QDialog& dialog) {
        // The chosen addresses come back through DialogResult as one comma-separated string.
        h.state.DialogResult = QStringLiteral("\"Doe, Jane\" <jane@example.org>,k@example.org");
        dialog.accept();
    };
    for (QLineEdit* field : {w->txtTO, w->txtCC, w->txtBCC})
        w->recipientsClicked(field);
    // A field with text gets a comma and the new addresses appended; an empty field just gets
    // them.
    QCOMPARE(w->txtTO->text(), QStringLiteral("first@example.org,\"Doe, Jane\" <jane@example.org>,k@example.org"));
    QCOMPARE(w->txtCC->text(), QStringLiteral("\"Doe, Jane\" <jane@example.org>,k@example.org"));

    // Cancel leaves every field as it was.
    h.onDialog = nullptr;
    for (QLineEdit* field : {w->txtTO, w->txtCC}) {
        const QString before = field->text();
        w->recipientsClicked(field);
        QCOMPARE(field->text(), before);
    }
    // Cleared so the last call shows that Cancel on an empty field keeps it empty.
    w->txtBCC->clear();
    w->recipientsClicked(w->txtBCC);
    QCOMPARE(w->txtBCC->text(), QString());
    QVERIFY(h.dialogsSeen.contains(QStringLiteral("frmAddresses")));
}

void TestMailWindow::captionsEditedAndKeptByPicture()
{
    MailWindowHarness h;
    h.useServer(m_server);
    const QStringList paths = {h.picture(QStringLiteral("a.jpg")), h.picture(QStringLiteral("b.jpg")),
                               h.picture(QStringLiteral("c.jpg"))};
    h.state.EmailQueue.setItems(paths);
    h.state.EmailCaptionText = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    h.state.EmailCaptionHtml = {QStringLiteral("<SPAN STYLE=\"x\">A</SPAN>"), QStringLiteral("<SPAN STYLE=\"x\">B</SPAN>"),
                                QStringLiteral("<SPAN STYLE=\"x\">C</SPAN>")};
    auto w = h.window();

    // The editor opens with the row's caption and hands back the new one.
    QString loaded;
    // Records what the editor opened with before changing it.
    h.onDialog = [&loaded](QDialog& dialog) {
        auto& editor = dynamic_cast<frmMailCap&>(dialog);
        loaded = editor.MailCaption->toPlainText();
        editor.MailCaption->setPlainText(QStringLiteral("Sunset"));
        editor.OkClicked();
    };
    w->rowDoubleClicked(w->PicsToSend->topLevelItem(1));
    QCOMPARE(loaded, QStringLiteral("B"));
    QCOMPARE(column(*w, 1), QStringList({QStringLiteral("A"), QStringLiteral("Sunset"), QStringLiteral("C")}));
    // The html caption is rebuilt from the edited text, wrapped in a styled span.
    QVERIFY(column(*w, 2).at(1).startsWith(QLatin1String("<SPAN STYLE=")));
    QVERIFY(column(*w, 2).at(1).endsWith(QLatin1String(">Sunset</SPAN>")));

    // Cancel keeps the caption.
    h.onDialog = [](QDialog& dialog) { dynamic_cast<frmMailCap&>(dialog).CancelClicked(); };
    w->rowDoubleClicked(w->PicsToSend->topLevelItem(0));
    QCOMPARE(column(*w, 1).at(0), QStringLiteral("A"));
    // Cancel leaves nothing behind in the state's dialog result or text.
    QVERIFY(h.state.DialogResult.isEmpty() && h.state.DialogText.isEmpty());

    // Everything deleted: both columns empty.
    h.onDialog = [](QDialog& dialog) {
        auto& editor = dynamic_cast<frmMailCap&>(dialog);
        editor.MailCaption->clear();
        editor.OkClicked();
    };
    w->rowDoubleClicked(w->PicsToSend->topLevelItem(2));
    QCOMPARE(column(*w, 1).at(2), QString());
    QCOMPARE(column(*w, 2).at(2), QString());

    // Remove takes the captions with their picture; nothing selected removes nothing.
    w->PicsToSend->clearSelection();
    w->PicsToSend->setCurrentItem(nullptr);
    w->RemovePicClicked();
    QCOMPARE(w->PicsToSend->topLevelItemCount(), 3);
    select(*w, 0);
    w->RemovePicClicked();
    QCOMPARE(column(*w, 0), QStringList({paths[1], paths[2]}));
    QCOMPARE(column(*w, 1), QStringList({QStringLiteral("Sunset"), QString()}));

    // After a send the captions stay with their pictures for the next opening.
    w->txtTO->setText(QStringLiteral("you@example.org"));
    h.onDialog = nullptr;
    w->SendInLineClicked();
    QCOMPARE(h.messages.last(), QLatin1String(MailDelivery::kSentMessage));
    // The state still indexes captions by the three queued paths: the removed a.jpg has an empty
    // caption, b.jpg keeps Sunset and c.jpg its erased one.
    QCOMPARE(h.state.EmailCaptionText, QStringList({QString(), QStringLiteral("Sunset"), QString()}));
    auto again = h.window();
    // Reopening shows all three rows again, so Remove took a.jpg off the window's list but not off
    // the queue.
    QCOMPARE(column(*again, 1), QStringList({QString(), QStringLiteral("Sunset"), QString()}));
}

void TestMailWindow::addOthersAndPreview()
{
    MailWindowHarness h;
    const QString a = h.picture(QStringLiteral("add/a.jpg"), 160);
    const QString b = h.picture(QStringLiteral("add/b.jpg"), 80);
    auto w = h.window();
    // The picker hands back two pictures (also on Cancel).
    h.onDialog = [&h, a, b](QDialog& dialog) {
        // Only the file picker is expected here; its pick list is used even though it is rejected.
        QCOMPARE(QString::fromLatin1(dialog.metaObject()->className()), QStringLiteral("SelectFilesEM"));
        h.state.EmailPickList = {a, b};
        dialog.reject();
    };
    w->AddClicked();
    QCOMPARE(column(*w, 0), QStringList({a, b}));
    QCOMPARE(column(*w, 1), QStringList({QString(), QString()}));
    // Pictures added this way join the window's list but not the shared queue.
    QCOMPARE(h.state.EmailQueue.entries(), QStringList());
    // Nothing picked: no row.
    h.onDialog = nullptr;
    // With no handler no pick list is set, so no row is added.
    w->AddClicked();
    QCOMPARE(w->PicsToSend->topLevelItemCount(), 2);

    w->rowClicked(w->PicsToSend->topLevelItem(0));
    // The picture made 160 wide shows as a 160x120 preview.
    QCOMPARE(w->THBImage1->SizePic(), QSize(160, 120));
    QVERIFY(QFile::remove(b));
    w->rowClicked(w->PicsToSend->topLevelItem(1));
    // A row whose file is gone shows an empty preview instead of the last one.
    QCOMPARE(w->THBImage1->SizePic(), QSize(0, 0));
}

void TestMailWindow::internetWarning()
{
    MailWindowHarness h;
    // Empty DoNotShow lets the warning come up on activation.
    h.settings->setText(QStringLiteral("DoNotShow"), QString());
    auto w = h.window();
    int shown = 0;
    bool tick = false;
    h.onDialog = [&](QDialog& dialog) {
        auto* warning = qobject_cast<frmInetWarn*>(&dialog);
        // Any other dialog is rejected so only the warning is counted.
        if (!warning) {
            dialog.reject();
            return;
        }
        ++shown;
        QCOMPARE(warning->windowTitle(), QStringLiteral("Warning"));
        warning->DoNotShow->setChecked(tick);
        warning->OkClicked();
    };
    w->windowActivated();
    QCOMPARE(shown, 1);
    // Accepted without the tick, the setting stays empty and the warning will show again.
    QVERIFY(h.settings->text(QStringLiteral("DoNotShow")).isEmpty());
    // A dialog of the window closing makes it active again.
    w->rowDoubleClicked(nullptr);
    w->recipientsClicked(w->txtCC);
    // Across these two calls the warning comes up once more.
    QCOMPARE(shown, 2);
    tick = true;
    w->windowActivated();
    QCOMPARE(shown, 3);
    // Accepted with the tick, the setting becomes 1, and the next activation shows nothing.
    QCOMPARE(h.settings->text(QStringLiteral("DoNotShow")), QStringLiteral("1"));
    w->windowActivated();
    QCOMPARE(shown, 3);
}

void TestMailWindow::fontDialogFormatsTheSelection()
{
    MailWindowHarness h;
    auto w = h.window();
    w->MailText->setPlainText(QStringLiteral("plain chosen"));
    QFont offered;
    // Stands in for the font dialog: it records the font offered, changes it and reports OK.
    w->setFontChooser([&offered](QFont& font, QWidget*) {
        offered = font;
        font.setItalic(true);
        font.setPointSize(21);
        return true;
    });
    QTextCursor cursor(w->MailText->document());
    // Selects characters 6 to 12 of "plain chosen", the word "chosen".
    cursor.setPosition(6);
    cursor.setPosition(12, QTextCursor::KeepAnchor);
    w->MailText->setTextCursor(cursor);
    w->FormatFontClicked();
    // The font offered was read before the chooser changed it.
    QVERIFY(!offered.italic());
    QTextCursor at(w->MailText->document());
    // Position 8 lies inside "chosen" and carries the new italic 21-point format.
    at.setPosition(8);
    QVERIFY(at.charFormat().fontItalic());
    QCOMPARE(at.charFormat().fontPointSize(), 21.0);
    // Position 3 lies inside "plain", outside the selection, and stays upright.
    at.setPosition(3);
    QVERIFY(!at.charFormat().fontItalic());
    // Cancelled: nothing changes.
    w->setFontChooser([](QFont& font, QWidget*) {
        font.setBold(true);
        return false;
    });
    w->FormatFontClicked();
    at.setPosition(8);
    QVERIFY(at.charFormat().fontWeight() < QFont::Bold);
}

// QTEST_MAIN creates the application object the widget tests need and runs every slot.
QTEST_MAIN(TestMailWindow)
#include "tst_mailwindow.moc"
