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
    void captionEditor();
};

void TestMailRules::senderChoices_data()
{
    QTest::addColumn<QStringList>("settings");   // from, name, alt from, alt name
    QTest::addColumn<QStringList>("choices");
    QTest::newRow("names") << QStringList{"a@x.org", "Ann", "b@x.org", "Bob"}
                           << QStringList{"Ann <a@x.org>", "Bob <b@x.org>"};
    QTest::newRow("addresses alone") << QStringList{"a@x.org", "", "b@x.org", ""} << QStringList{"a@x.org", "b@x.org"};
    QTest::newRow("nothing set") << QStringList{"", "", "", ""} << QStringList{""};
    QTest::newRow("alternative name only") << QStringList{"a@x.org", "", "", "Bob"} << QStringList{"a@x.org", "Bob <>"};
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
    QCOMPARE(MailWindowRules::inlineServerFor(QStringLiteral("Me <me@house.org>"), servers), QStringLiteral("inside"));
    QCOMPARE(MailWindowRules::inlineServerFor(QStringLiteral("Me <ME@house.org>"), servers), QStringLiteral("outside"));
    servers.houseSender.clear();
    QCOMPARE(MailWindowRules::inlineServerFor(QStringLiteral("Me <me@house.org>"), servers), QStringLiteral("outside"));
    QCOMPARE(MailWindowRules::subjectFor(QString()), QStringLiteral("Pictures from Lumivo User"));
    QCOMPARE(MailWindowRules::senderFor(QString(), QStringLiteral("d@x.org")), QStringLiteral("d@x.org"));
}

void TestMailRules::captionTexts()
{
    QCOMPARE(MailWindowRules::captionText(QStringLiteral("word\r\n\r\n")), QStringLiteral("word\r\n"));
    QCOMPARE(MailWindowRules::captionText(QStringLiteral("word\n")), QStringLiteral("word\n"));
    QCOMPARE(MailWindowRules::captionDocument(QStringLiteral("<SPAN STYLE=\"x\">a</SPAN>")),
             QStringLiteral("<html><body><SPAN STYLE=\"x\">a</SPAN></P></BODY></html>"));
    QCOMPARE(MailWindowRules::captionDocument(QString()), QString());
    QCOMPARE(MailWindowRules::appendRecipients(QStringLiteral("a@x.org"), QString()), QStringLiteral("a@x.org"));
    QCOMPARE(MailWindowRules::appendRecipients(QString(), QStringLiteral("b@x.org")), QStringLiteral("b@x.org"));
    QCOMPARE(MailWindowRules::appendRecipients(QStringLiteral("a@x.org"), QStringLiteral("b@x.org")),
             QStringLiteral("a@x.org,b@x.org"));
}

void TestMailRules::envelopeHasEveryAddressOnce()
{
    QCOMPARE(MailWindowRules::envelopeRecipients(QStringLiteral("A <a@x.org>, b@x.org"), QStringLiteral("\"C, D\" <c@x.org>"),
                                                 QStringLiteral("A@x.org,e@x.org")),
             QList<QByteArray>({"a@x.org", "b@x.org", "c@x.org", "e@x.org"}));
    QCOMPARE(MailWindowRules::envelopeSender(QStringLiteral("Zoë <z@x.org>")), QByteArray("z@x.org"));
}

void TestMailRules::captionEditor()
{
    AppState state;
    // A picture without caption: the editor opens empty.
    {
        frmMailCap editor(state);
        QCOMPARE(editor.windowTitle(), QStringLiteral("Picture Caption"));
        QCOMPARE(editor.MailCaption->toPlainText(), QString());
        editor.MailCaption->setPlainText(QStringLiteral("Sunset"));
        editor.OkClicked();
        QVERIFY2(state.DialogText.startsWith(QLatin1String("<SPAN STYLE=")), qPrintable(state.DialogText));
        QVERIFY(state.DialogText.endsWith(QLatin1String(">Sunset</SPAN>")));
        QCOMPARE(state.DialogResult, QStringLiteral("Sunset\r\n"));
        QCOMPARE(editor.result(), int(QDialog::Accepted));
    }
    // Loaded from the window's document; everything deleted gives nothing.
    state.DialogResult = MailWindowRules::captionDocument(state.DialogText);
    {
        frmMailCap editor(state);
        QCOMPARE(editor.MailCaption->toPlainText(), QStringLiteral("Sunset"));
        editor.MailCaption->clear();
        editor.OkClicked();
        QCOMPARE(state.DialogText, QString());
        QCOMPARE(state.DialogResult, QString());
    }
    state.DialogResult = QStringLiteral("<html><body><b>x</b></P></BODY></html>");
    frmMailCap editor(state);
    editor.CancelClicked();
    QCOMPARE(state.DialogText, QString());
    QCOMPARE(state.DialogResult, QString());
    QCOMPARE(editor.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestMailRules)
#include "tst_mailrules.moc"
