/*
 * Checks the mail window's rules in MailWindowRules as plain function calls, and the caption
 * dialog frmMailCap through its slots. The rules build sender choices, blind-copy lists, the
 * server choice, caption texts and the envelope recipient list. They also turn whole To, CC, BCC
 * and From texts into either an empty string, meaning the mail may go, or the exact message to
 * show. Data-driven tests give each rule one row of inputs and the exact result expected. The
 * caption dialog reads its starting text from AppState::DialogResult and writes DialogText and
 * DialogResult when it closes.
 */
#include "core/AppState.h"
#include "core/settings/MailServerSettings.h"
#include "mail/MailWindowRules.h"
#include "mail/frmMailCap.h"

#include <QTextEdit>
#include <QtTest>

class TestMailRules : public QObject {
    Q_OBJECT

private slots:
    void senderChoices_data();
    void senderChoices();
    void blindCopies_data();
    void blindCopies();
    void inHouseServerByExactText();
    void captionTexts();
    void envelopeHasEveryAddressOnce();
    void everyRecipientIsTakenOrNamed_data();
    void everyRecipientIsTakenOrNamed();
    void senderOnOneLine();
    void captionEditor();
};

void TestMailRules::senderChoices_data()
{
    // choices: one per configured sender, the main one first.
    QTest::addColumn<QStringList>("settings");   // from, name, alt from, alt name
    QTest::addColumn<QStringList>("choices");
    QTest::newRow("names") << QStringList{"a@x.org", "Ann", "b@x.org", "Bob"}
                           << QStringList{"Ann <a@x.org>", "Bob <b@x.org>"};
    // An address with no name stands alone, without brackets.
    QTest::newRow("addresses alone") << QStringList{"a@x.org", "", "b@x.org", ""} << QStringList{"a@x.org", "b@x.org"};
    // With nothing set there is still one choice, an empty one.
    QTest::newRow("nothing set") << QStringList{"", "", "", ""} << QStringList{""};
    // A name with no address keeps empty brackets, whereas an address with no name has none.
    QTest::newRow("alternative name only") << QStringList{"a@x.org", "", "", "Bob"} << QStringList{"a@x.org", "Bob <>"};
    // A comma forces quotes around the name, and quotes inside a name are escaped with backslashes
    // within the quoted form.
    QTest::newRow("names with specials") << QStringList{"a@x.org", "Doe, Ann", "b@x.org", "Bob \"B\""}
                                         << QStringList{"\"Doe, Ann\" <a@x.org>", "\"Bob \\\"B\\\"\" <b@x.org>"};
}

void TestMailRules::senderChoices()
{
    QFETCH(QStringList, settings);
    QFETCH(QStringList, choices);
    QCOMPARE(MailWindowRules::senderChoices(settings[0], settings[1], settings[2], settings[3]), choices);
}

void TestMailRules::blindCopies_data()
{
    QTest::addColumn<QString>("bcc");
    QTest::addColumn<bool>("sendItToMe");
    QTest::addColumn<QString>("result");
    // The sender is appended after any existing BCC text with a comma and no space. Without
    // sendItToMe the BCC text passes through unchanged.
    QTest::newRow("to me, bcc set") << "x@y.org" << true << "x@y.org,Me <me@y.org>";
    QTest::newRow("to me, bcc empty") << "" << true << "Me <me@y.org>";
    QTest::newRow("not to me") << "x@y.org" << false << "x@y.org";
    QTest::newRow("nothing") << "" << false << "";
}

void TestMailRules::blindCopies()
{
    QFETCH(QString, bcc);
    QFETCH(bool, sendItToMe);
    QFETCH(QString, result);
    QCOMPARE(MailWindowRules::blindCopiesFor(bcc, sendItToMe, QStringLiteral("Me <me@y.org>")), result);
}

void TestMailRules::inHouseServerByExactText()
{
    MailServerSettings servers;
    servers.smtpServer = QStringLiteral("outside");
    servers.houseSender = QStringLiteral("me@house.org");
    servers.houseSmtpServer = QStringLiteral("inside");
    // The in-house sender is matched by exact comparison with the address in brackets. A
    // difference only in letter case falls back to the normal server, and an empty in-house sender
    // never matches.
    QCOMPARE(MailWindowRules::inlineServerFor(QStringLiteral("Me <me@house.org>"), servers), QStringLiteral("inside"));
    QCOMPARE(MailWindowRules::inlineServerFor(QStringLiteral("Me <ME@house.org>"), servers), QStringLiteral("outside"));
    servers.houseSender.clear();
    QCOMPARE(MailWindowRules::inlineServerFor(QStringLiteral("Me <me@house.org>"), servers), QStringLiteral("outside"));
    // An empty subject gets a fixed default, and an empty sender falls back to the second
    // argument.
    QCOMPARE(MailWindowRules::subjectFor(QString()), QStringLiteral("Pictures from Lumivo User"));
    QCOMPARE(MailWindowRules::senderFor(QString(), QStringLiteral("d@x.org")), QStringLiteral("d@x.org"));
}

void TestMailRules::captionTexts()
{
    // A doubled trailing CR LF is cut to one, while a single plain LF is kept as it is.
    QCOMPARE(MailWindowRules::captionText(QStringLiteral("word\r\n\r\n")), QStringLiteral("word\r\n"));
    QCOMPARE(MailWindowRules::captionText(QStringLiteral("word\n")), QStringLiteral("word\n"));
    // The fragment is wrapped in html and body tags, with closing tags appended. Empty input gives
    // empty output rather than an empty document.
    QCOMPARE(MailWindowRules::captionDocument(QStringLiteral("<SPAN STYLE=\"x\">a</SPAN>")),
             QStringLiteral("<html><body><SPAN STYLE=\"x\">a</SPAN></P></BODY></html>"));
    QCOMPARE(MailWindowRules::captionDocument(QString()), QString());
    // Lists are joined with a comma, and an empty side adds neither text nor comma.
    QCOMPARE(MailWindowRules::appendRecipients(QStringLiteral("a@x.org"), QString()), QStringLiteral("a@x.org"));
    QCOMPARE(MailWindowRules::appendRecipients(QString(), QStringLiteral("b@x.org")), QStringLiteral("b@x.org"));
    QCOMPARE(MailWindowRules::appendRecipients(QStringLiteral("a@x.org"), QStringLiteral("b@x.org")),
             QStringLiteral("a@x.org,b@x.org"));
}

void TestMailRules::envelopeHasEveryAddressOnce()
{
    // All three boxes go into one list, in order. A repeat that differs only by case is dropped,
    // and the comma inside the quoted name does not split it.
    QCOMPARE(MailWindowRules::envelopeRecipients(QStringLiteral("A <a@x.org>, b@x.org"), QStringLiteral("\"C, D\" <c@x.org>"),
                                                 QStringLiteral("A@x.org,e@x.org")),
             QList<QByteArray>({"a@x.org", "b@x.org", "c@x.org", "e@x.org"}));
    // Only the bare address is kept, as bytes; the non-ASCII name plays no part.
    QCOMPARE(MailWindowRules::envelopeSender(QStringLiteral("Zoë <z@x.org>")), QByteArray("z@x.org"));
}

void TestMailRules::everyRecipientIsTakenOrNamed_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("cc");
    QTest::addColumn<QString>("bcc");
    QTest::addColumn<QString>("message");          // empty: the mail can go
    QTest::addColumn<QStringList>("envelope");
    const auto notAnAddress = [](const QString& text) {
        return QStringLiteral("\"%1\" is not an e-mail address. Please correct it and send again.").arg(text);
    };
    const auto lineBreak = [](const char* box) {
        return QStringLiteral("The %1 box holds a line break. Please write it on one line and send again.").arg(QLatin1String(box));
    };
    // Named, bare and bracket-only entries are all accepted, with or without a blank after the
    // separating comma.
    QTest::newRow("all taken") << "Bob <bob@example.org>, carol@example.org" << "<dan@example.org>"
                               << "Eve Smith <eve@example.org>,\"Doe, Jo\" <jo@example.org>" << QString()
                               << QStringList{"bob@example.org", "carol@example.org", "dan@example.org", "eve@example.org",
                                              "jo@example.org"};
    // A colon, @ and comma inside a quoted name create no extra recipients.
    QTest::newRow("specials quoted in a name") << "\"bob@example.org, RCPT TO:\" <ann@example.org>" << "" << "" << QString()
                                               << QStringList{"ann@example.org"};
    // Entries need a comma between them. When an entry is malformed, its whole text is named in
    // the message.
    QTest::newRow("no comma after the brackets") << "Bob <bob@example.org> carol@example.org" << "" << ""
                                                 << notAnAddress("Bob <bob@example.org> carol@example.org") << QStringList{};
    // A second pair of brackets, or an address used as an unquoted name, makes the entry invalid.
    QTest::newRow("second brackets") << "Bob <bob@example.org> <spy@evil.example>" << "" << ""
                                     << notAnAddress("Bob <bob@example.org> <spy@evil.example>") << QStringList{};
    QTest::newRow("address as unquoted name") << "bob@example.org <spy@evil.example>" << "" << ""
                                              << notAnAddress("bob@example.org <spy@evil.example>") << QStringList{};
    // Extra text after an address is refused in whichever box holds it; a valid To box does not
    // stop CC from being checked.
    QTest::newRow("command on the same line") << "ann@example.org" << "bob@example.org RCPT TO:<spy@evil.example>" << ""
                                              << notAnAddress("bob@example.org RCPT TO:<spy@evil.example>")
                                              << QStringList{};
    QTest::newRow("two addresses, a blank between") << "ann@example.org" << "" << "bob@example.org carol@example.org"
                                                    << notAnAddress("bob@example.org carol@example.org") << QStringList{};
    // A line break gets its own message naming the box, whether it is CR LF, LF alone, or CR
    // inside a quoted name.
    QTest::newRow("CR LF and a command in To") << "bob@example.org\r\nRCPT TO:<spy@evil.example>" << "" << ""
                                               << lineBreak("To") << QStringList{};
    QTest::newRow("LF in CC") << "ann@example.org" << "cc@example.org\nspy@evil.example" << "" << lineBreak("CC")
                              << QStringList{};
    QTest::newRow("CR in a BCC name") << "ann@example.org" << "" << "\"Eve\rBcc: spy@evil.example\" <eve@example.org>"
                                      << lineBreak("BCC") << QStringList{};
}

void TestMailRules::everyRecipientIsTakenOrNamed()
{
    QFETCH(QString, to);
    QFETCH(QString, cc);
    QFETCH(QString, bcc);
    QFETCH(QString, message);
    QFETCH(QStringList, envelope);
    QCOMPARE(MailWindowRules::checkRecipients(to, cc, bcc), message);
    // The envelope is compared only for accepted rows, so the empty lists given for refused rows
    // are never used.
    if (message.isEmpty()) {
        QList<QByteArray> addresses;
        for (const QString& address : envelope)
            addresses << address.toUtf8();
        QCOMPARE(MailWindowRules::envelopeRecipients(to, cc, bcc), addresses);
    }
}

void TestMailRules::senderOnOneLine()
{
    // The From text must hold exactly one sender. A quoted comma is fine, while a line break or a
    // second address after the brackets is refused, each with its own message.
    QCOMPARE(MailWindowRules::checkSender(QStringLiteral("\"Doe, Jane\" <jane@x.org>")), QString());
    QCOMPARE(MailWindowRules::checkSender(QStringLiteral("\"Me\r\nBcc: evil1@x.com\" <me@x.com>")),
             QStringLiteral("The From box holds a line break. Please write it on one line and send again."));
    QCOMPARE(MailWindowRules::checkSender(QStringLiteral("Me <me@x.com> you@x.com")),
             QStringLiteral("\"Me <me@x.com> you@x.com\" holds no e-mail address to send from. Please choose or type the "
                            "sender in the From box."));
}

void TestMailRules::captionEditor()
{
    AppState state;
    // A picture without caption: the editor opens empty.
    {
        // A fresh AppState has an empty DialogResult, so the editor opens with no text.
        frmMailCap editor(state);
        QCOMPARE(editor.windowTitle(), QStringLiteral("Picture Caption"));
        QCOMPARE(editor.MailCaption->toPlainText(), QString());
        editor.MailCaption->setPlainText(QStringLiteral("Sunset"));
        editor.OkClicked();
        // DialogText receives the caption as a styled SPAN fragment, and DialogResult the plain
        // text ending in CR LF.
        QVERIFY2(state.DialogText.startsWith(QLatin1String("<SPAN STYLE=")), qPrintable(state.DialogText));
        QVERIFY(state.DialogText.endsWith(QLatin1String(">Sunset</SPAN>")));
        QCOMPARE(state.DialogResult, QStringLiteral("Sunset\r\n"));
        QCOMPARE(editor.result(), int(QDialog::Accepted));
    }
    // Loaded from the window's document; everything deleted gives nothing.
    state.DialogResult = MailWindowRules::captionDocument(state.DialogText);
    {
        // captionDocument turns the fragment into the full document, which this editor loads from
        // DialogResult as its starting text.
        frmMailCap editor(state);
        QCOMPARE(editor.MailCaption->toPlainText(), QStringLiteral("Sunset"));
        editor.MailCaption->clear();
        // Clearing every character gives empty results in both fields rather than an empty SPAN.
        editor.OkClicked();
        QCOMPARE(state.DialogText, QString());
        QCOMPARE(state.DialogResult, QString());
    }
    // Cancel empties both fields even when a caption was loaded, and the dialog ends rejected.
    state.DialogResult = QStringLiteral("<html><body><b>x</b></P></BODY></html>");
    frmMailCap editor(state);
    editor.CancelClicked();
    QCOMPARE(state.DialogText, QString());
    QCOMPARE(state.DialogResult, QString());
    QCOMPARE(editor.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestMailRules)
#include "tst_mailrules.moc"
