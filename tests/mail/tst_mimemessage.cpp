/*
 * Qt Test cases for the mail-building code: the quoted-printable and base64 encoders, the mail
 * date line, the HTML cut, space protection and document export, address-list parsing, part keys
 * and picture ids, and the two composer methods that build whole messages. Small helpers are
 * checked with data-driven rows that pair an input with its exact output. Whole messages are
 * passed to inspect(), and the tests read the JSON it returns with text(), entity() and payload(),
 * indexing parts in the order that JSON lists them. Pictures are written as JPEG files into one
 * temporary folder owned by the test object, so the paths stay valid while a composer reads them.
 */
#include "MailInspection.h"

#include "mail/MailAddress.h"
#include "mail/MailComposer.h"
#include "mail/MailHtml.h"
#include "mail/MimeEncoding.h"
#include "support/TestPictures.h"

#include <QLocale>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimeZone>
#include <QtTest>

using namespace MailInspection;

namespace {

// Link address given to every composer; the inline HTML expects it both as the logo's link target
// and inside the closing trial line.
const QString kWeb = QStringLiteral("https://lumivo.example/start");

// Splits on CR LF only, so a lone LF stays inside a line; text that ends in CR LF yields a final
// empty element, which base64LinesOf76 relies on.
QStringList crlfLines(const QByteArray& text)
{
    return QString::fromLatin1(text).split(QStringLiteral("\r\n"));
}

// Every line after the mail's header block.
int longestBodyLine(const QByteArray& message)
{
    // The header block ends at the first CR LF CR LF; adding 4 skips that blank line so no header
    // line is measured.
    const qsizetype start = message.indexOf("\r\n\r\n");
    int longest = 0;
    for (const QString& line : crlfLines(message.mid(start + 4)))
        longest = qMax(longest, int(line.size()));
    return longest;
}

} // namespace

// QtTest runs the private slots in the order they are declared, and each _data slot feeds rows to
// the test slot of the same name. The temporary folder is shared by all slots, so files written by
// picture() keep their names across tests.
class TestMimeMessage : public QObject {
    Q_OBJECT

private slots:
    void quotedPrintable_data();
    void quotedPrintable();
    void quotedPrintableKeepsLinesShort();
    void base64LinesOf76();
    void dateIsEnglishWhateverTheLocale();
    void cutHtmlBody_data();
    void cutHtmlBody();
    void protectSpaces_data();
    void protectSpaces();
    void exportWrapsEveryRun();
    void exportOfAnEmptyDocument();
    void addressLists_data();
    void addressLists();
    void partKeysAndIds();
    void hostileNamesAndSubjectsReadBackAsOneHeaderEach_data();
    void hostileNamesAndSubjectsReadBackAsOneHeaderEach();

    void inlineMailTree();
    void inlineMailWithoutPictures();
    void attachmentMail();
    void unreadablePictureIsNamed();

private:
    // Holds every picture file; QTemporaryDir removes it together with the test object.
    QTemporaryDir m_dir;
    QString picture(const QString& name, int width);
    QString logo();
};

// Writes a JPEG of a test pattern that is width by width/2 pixels (100 gives 100 by 50) and
// returns its path; calling it again with the same name rewrites that file.
QString TestMimeMessage::picture(const QString& name, int width)
{
    const QString path = m_dir.filePath(name);
    TestPictures::writeFile(path, TestPictures::jpegBytes(TestPictures::pattern(width, width / 2)));
    return path;
}

// The logo is a 40 by 20 picture written under a fixed name, rewritten on each call.
QString TestMimeMessage::logo()
{
    return picture(QStringLiteral("lmv.jpg"), 40);
}

// Rows pair raw bytes with exact encoder output: '=' and the shown non-printable bytes become =XX
// in upper-case hex, a blank or tab right before a line end is escaped, and a lone LF becomes CR
// LF.
void TestMimeMessage::quotedPrintable_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("plain") << QByteArray("Hello world") << QByteArray("Hello world");
    QTest::newRow("equals") << QByteArray("a=b") << QByteArray("a=3Db");
    QTest::newRow("latin1") << QByteArray("caf\xe9") << QByteArray("caf=E9");
    // The blank before CR LF gives a=20, and the tab at the very end of the text also counts as a
    // line end, giving b=09.
    QTest::newRow("blank before line end") << QByteArray("a \r\nb\t") << QByteArray("a=20\r\nb=09");
    QTest::newRow("lone LF becomes CR LF") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("control") << QByteArray("a\x01") << QByteArray("a=01");
}

void TestMimeMessage::quotedPrintable()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, encoded);
    QCOMPARE(MimeEncoding::quotedPrintable(text), encoded);
}

void TestMimeMessage::quotedPrintableKeepsLinesShort()
{
    // A long line of escapes and letters: soft breaks keep every line at
    // 76 characters at most and never split an escape.
    QByteArray text;
    // Every third byte, starting at index 0, is 0xE9, so the 300 bytes hold 100 escapes and 200
    // letters: 500 encoded characters before any soft break.
    for (int i = 0; i < 300; ++i)
        text.append(i % 3 ? 'x' : '\xe9');
    const QByteArray encoded = MimeEncoding::quotedPrintable(text);
    for (const QString& line : crlfLines(encoded)) {
        QVERIFY2(line.size() <= 76, qPrintable(line));
        // The pattern matches a line ending in '=' plus at most one character, which is an escape
        // cut before its second hex digit; only a bare trailing '=' soft break may end a line.
        QVERIFY(!line.contains(QRegularExpression(QStringLiteral("=.?$"))) || line.endsWith(QLatin1Char('=')));
    }
    // Undoing the soft breaks gives the escapes back in one line.
    QByteArray joined = encoded;
    joined.replace("=\r\n", "");
    // 100 matches the escape count from the input loop, so no escape was lost or split by a break.
    QCOMPARE(joined.count("=E9"), 100);
    QVERIFY(!joined.contains("\r\n"));
}

void TestMimeMessage::base64LinesOf76()
{
    // 1000 bytes encode to 1336 base64 characters: 17 full lines of 76 (1292), a last line of 44,
    // then the empty element after the final CR LF.
    const QByteArray data(1000, '\x7f');
    const QByteArray encoded = MimeEncoding::base64Lines(data);
    const QStringList lines = crlfLines(encoded);
    QCOMPARE(lines.last(), QString());   // ends with CR LF
    // Stops before the last two elements, the 44-character line and the empty one, so only the 17
    // full lines are checked.
    for (int i = 0; i < lines.size() - 2; ++i)
        QCOMPARE(lines.at(i).size(), 76);
    // Dropping the line breaks must give back the input bytes exactly.
    QCOMPARE(QByteArray::fromBase64(QByteArray(encoded).replace("\r\n", "")), data);
}

void TestMimeMessage::dateIsEnglishWhateverTheLocale()
{
    // Saves the default locale so it can be put back before any compare; a failing QCOMPARE
    // returns from the slot and would otherwise leave German as the default for later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // 3600 * 5 + 1800 seconds is 5 hours 30 minutes, written as +0530; the second case, -3600 * 3,
    // gives -0300. Weekday and month names must stay English under a German default.
    const QDateTime moment(QDate(2024, 3, 5), QTime(7, 8, 9), QTimeZone(3600 * 5 + 1800));
    const QByteArray date = MimeEncoding::date(moment);
    QLocale::setDefault(before);
    QCOMPARE(date, QByteArray("Tue, 05 Mar 2024 07:08:09 +0530"));
    QCOMPARE(MimeEncoding::date(QDateTime(QDate(2024, 12, 1), QTime(0, 0), QTimeZone(-3600 * 3))),
             QByteArray("Sun, 01 Dec 2024 00:00:00 -0300"));
}

// The cut keeps text from the first span opening tag, found without regard to case but copied as
// written, up to the closing paragraph and body tags; when either marker is missing, that end of
// the text is left as it was.
void TestMimeMessage::cutHtmlBody_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    QTest::newRow("both markers") << QStringLiteral("<HTML><BODY><P><SPAN STYLE=\"a\">x</SPAN></P></BODY></HTML>")
                                  << QStringLiteral("<SPAN STYLE=\"a\">x</SPAN>");
    QTest::newRow("case ignored, case kept") << QStringLiteral("<p><span style=x>Ab</span></p></body>")
                                             << QStringLiteral("<span style=x>Ab</span>");
    // With no span the start stays whole, while the closing tags are still removed.
    QTest::newRow("no span") << QStringLiteral("<P>x</P></BODY>") << QStringLiteral("<P>x");
    QTest::newRow("no end") << QStringLiteral("y<SPAN STYLE=1>x") << QStringLiteral("<SPAN STYLE=1>x");
    QTest::newRow("neither") << QStringLiteral("plain") << QStringLiteral("plain");
}

void TestMimeMessage::cutHtmlBody()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);
    MailHtml::CutHtmlBody(text);
    QCOMPARE(text, kept);
}

// A blank becomes &nbsp; only when it sits between '>' and '<'; a blank followed by anything else
// stays.
void TestMimeMessage::protectSpaces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("protected_");
    QTest::newRow("between tags") << QStringLiteral("<a> <b> <c>") << QStringLiteral("<a>&nbsp;<b>&nbsp;<c>");
    QTest::newRow("blank then >") << QStringLiteral("<a> >") << QStringLiteral("<a> >");
    QTest::newRow("none") << QStringLiteral("a b") << QStringLiteral("a b");
    // In "> < <" only the first blank follows '>', so the second is left as it is.
    QTest::newRow("overlap") << QStringLiteral("> < <") << QStringLiteral(">&nbsp;< <");
}

// The column is called protected_ because protected is a C++ keyword.
void TestMimeMessage::protectSpaces()
{
    QFETCH(QString, text);
    QFETCH(QString, protected_);
    MailHtml::ProtectSpaces(text);
    QCOMPARE(text, protected_);
}

// Builds two blocks: a normal run and a bold run in the first, and one unformatted run holding
// characters HTML must escape in the second.
void TestMimeMessage::exportWrapsEveryRun()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("plain "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("bold"), bold);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("5 € <x> & \"q\""), QTextCharFormat());
    const QString html = MailHtml::exportDocument(document);
    QVERIFY2(html.startsWith(QLatin1String("<HTML><BODY><P><SPAN STYLE=\"")), qPrintable(html));
    QVERIFY(html.endsWith(QLatin1String("</SPAN></P></BODY></HTML>")));
    // Three runs give three spans and two blocks give two paragraphs, so every run gets its own
    // span, even one with normal weight.
    QCOMPARE(html.count(QLatin1String("<SPAN STYLE=")), 3);
    QCOMPARE(html.count(QLatin1String("<P>")), 2);
    QVERIFY(html.contains(QLatin1String("font-weight:bold\">bold</SPAN>")));
    QVERIFY(html.contains(QLatin1String("font-weight:normal\">plain </SPAN>")));
    // The euro sign becomes a numeric entity, while <, >, & and the double quote become named
    // entities.
    QVERIFY(html.contains(QLatin1String(">5 &#8364; &lt;x&gt; &amp; &quot;q&quot;</SPAN></P>")));

    QString cut = html;
    MailHtml::CutHtmlBody(cut);
    QVERIFY(cut.startsWith(QLatin1String("<SPAN STYLE=")));
    QVERIFY(cut.endsWith(QLatin1String("</SPAN>")));
    // The plain export ends each block with CR LF, the last one included.
    QCOMPARE(MailHtml::exportPlainText(document), QStringLiteral("plain bold\r\n5 € <x> & \"q\"\r\n"));

    // The export reads back as the same text and formats.
    QTextDocument back;
    // The cut dropped the leading tags and the final closers, so both are written back around it
    // before the HTML is read again.
    back.setHtml(QStringLiteral("<html><body>") + cut + QStringLiteral("</P></BODY></html>"));
    QCOMPARE(back.toPlainText(), document.toPlainText());
    QTextCursor at(&back);
    // "plain " fills positions 0 to 5 and "bold" 6 to 9; at position 8 the cursor reports the
    // format of the character before it, an 'o' of "bold".
    at.setPosition(8);
    QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
}

void TestMimeMessage::exportOfAnEmptyDocument()
{
    QTextDocument document;
    // An empty document still has one empty block, so the plain export is a single CR LF.
    QCOMPARE(MailHtml::exportPlainText(document), QStringLiteral("\r\n"));
    QString html = MailHtml::exportDocument(document);
    MailHtml::CutHtmlBody(html);
    // The empty run is filled with &nbsp; rather than left as an empty span.
    QVERIFY(html.endsWith(QLatin1String(">&nbsp;</SPAN>")));
}

// Each row gives a list and the expected name and address of every parsed entry, in order; entries
// without a name expect an empty name.
void TestMimeMessage::addressLists_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("addresses");
    QTest::newRow("plain") << QStringLiteral("a@x.com, Bob <b@x.com>") << QStringList{QString(), QStringLiteral("Bob")}
                           << QStringList{QStringLiteral("a@x.com"), QStringLiteral("b@x.com")};
    QTest::newRow("comma in quoted name") << QStringLiteral("\"Doe, Jane\" <j@x.com>,k@x.com")
                                          << QStringList{QStringLiteral("Doe, Jane"), QString()}
                                          << QStringList{QStringLiteral("j@x.com"), QStringLiteral("k@x.com")};
    // Blank and empty entries between commas are dropped, leaving one mailbox.
    QTest::newRow("empty entries") << QStringLiteral(" , a@x.com,,") << QStringList{QString()}
                                   << QStringList{QStringLiteral("a@x.com")};
    // A backslash-escaped quote inside a quoted name reads back as a plain quote.
    QTest::newRow("quote in name") << QStringLiteral("\"O\\\"Neil\" <o@x.com>") << QStringList{QStringLiteral("O\"Neil")}
                                   << QStringList{QStringLiteral("o@x.com")};
}

void TestMimeMessage::addressLists()
{
    QFETCH(QString, list);
    QFETCH(QStringList, names);
    QFETCH(QStringList, addresses);
    const QList<MailAddress> parsed = MailAddress::parseList(list);
    // Sizes are compared first so the loop below never indexes past the expected lists.
    QCOMPARE(parsed.size(), addresses.size());
    for (int i = 0; i < parsed.size(); ++i) {
        QCOMPARE(parsed.at(i).name, names.at(i));
        QCOMPARE(parsed.at(i).address, addresses.at(i));
        // The send-list form reads back as the same entry.
        const MailAddress again = MailAddress::parse(parsed.at(i).entry());
        QCOMPARE(again.name, names.at(i));
        QCOMPARE(again.address, addresses.at(i));
    }
}

void TestMimeMessage::partKeysAndIds()
{
    // partKey adds 3 and writes at least two digits: 0 gives 03, 6 gives 09, 97 gives 100.
    QCOMPARE(MailComposer::partKey(0), QByteArray("03"));
    QCOMPARE(MailComposer::partKey(6), QByteArray("09"));
    QCOMPARE(MailComposer::partKey(97), QByteArray("100"));
    // pictureId writes the index as four zero-padded digits ahead of a fixed suffix;
    // inlineMailTree expects the same form in each picture's cid.
    QCOMPARE(MailComposer::pictureId(0), QByteArray("0000c0dd59$8cbd7bf0$0100007f@lmv"));
    QCOMPARE(MailComposer::pictureId(99), QByteArray("0099c0dd59$8cbd7bf0$0100007f@lmv"));
    // fileName keeps what follows the last slash or backslash, so both path styles give the bare
    // name.
    QCOMPARE(MailComposer::fileName(QStringLiteral("/a/b/c.jpg")), QStringLiteral("c.jpg"));
    QCOMPARE(MailComposer::fileName(QStringLiteral("c:\\x\\d.jpg")), QStringLiteral("d.jpg"));
}

// Each row gives a display name and subject and how they read back: every CR, LF or CR LF becomes
// one space, so "Ann\r\n\r\nLee" reads back with two spaces, while quotes, commas, brackets,
// backslashes and non-ASCII text come back unchanged.
void TestMimeMessage::hostileNamesAndSubjectsReadBackAsOneHeaderEach_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("nameRead");      // as a reader decodes it
    QTest::addColumn<QString>("subjectRead");
    QTest::newRow("CR LF and a header") << QStringLiteral("Me\r\nBcc: evil1@x.com") << QStringLiteral("Hi\r\nBcc: evil2@x.com")
                                        << QStringLiteral("Me Bcc: evil1@x.com") << QStringLiteral("Hi Bcc: evil2@x.com");
    QTest::newRow("lone LF") << QStringLiteral("Ann\nTo: evil@x.com") << QStringLiteral("a\nTo: evil@x.com")
                             << QStringLiteral("Ann To: evil@x.com") << QStringLiteral("a To: evil@x.com");
    QTest::newRow("lone CR") << QStringLiteral("Ann\rCc: evil@x.com") << QStringLiteral("a\rb")
                             << QStringLiteral("Ann Cc: evil@x.com") << QStringLiteral("a b");
    QTest::newRow("break between plain words") << QStringLiteral("Ann\r\nLee") << QStringLiteral("Ann\r\n\r\nLee")
                                               << QStringLiteral("Ann Lee") << QStringLiteral("Ann  Lee");
    QTest::newRow("quotes") << QStringLiteral("Ann \"the boss\" O'Neil") << QStringLiteral("say \"cheese\"")
                            << QStringLiteral("Ann \"the boss\" O'Neil") << QStringLiteral("say \"cheese\"");
    QTest::newRow("commas") << QStringLiteral("Doe, Jane") << QStringLiteral("one, two")
                            << QStringLiteral("Doe, Jane") << QStringLiteral("one, two");
    QTest::newRow("backslash and brackets") << QStringLiteral("a\\b <c> (d)") << QStringLiteral("<x> \\ y")
                                            << QStringLiteral("a\\b <c> (d)") << QStringLiteral("<x> \\ y");
    QTest::newRow("non-ASCII") << QStringLiteral("Zoë Brontë") << QStringLiteral("Grüße — été")
                               << QStringLiteral("Zoë Brontë") << QStringLiteral("Grüße — été");
    // Mixes non-ASCII text, a line break and quotes, so the name must be encoded and still stay
    // within its own header.
    QTest::newRow("non-ASCII, break and quote") << QStringLiteral("Zoë\r\n\"Bcc\": evil@x.com, €")
                                                << QStringLiteral("Été\r\nBcc: evil@x.com")
                                                << QStringLiteral("Zoë \"Bcc\": evil@x.com, €")
                                                << QStringLiteral("Été Bcc: evil@x.com");
    QTest::newRow("plain words") << QStringLiteral("Ann Lee") << QStringLiteral("Holiday")
                                 << QStringLiteral("Ann Lee") << QStringLiteral("Holiday");
}

void TestMimeMessage::hostileNamesAndSubjectsReadBackAsOneHeaderEach()
{
    QFETCH(QString, name);
    QFETCH(QString, subject);
    QFETCH(QString, nameRead);
    QFETCH(QString, subjectRead);
    // The name goes into From, To and Cc through entry(), and To gets a second plain address so
    // the list must still split at the right comma.
    MailDraft draft;
    draft.sender = MailAddress{name, QStringLiteral("me@x.com")}.entry();
    draft.to = MailAddress{name, QStringLiteral("to@x.com")}.entry() + QStringLiteral(", plain@x.com");
    draft.cc = MailAddress{name, QStringLiteral("cc@x.com")}.entry();
    // Bcc is filled so the test can show that its address never reaches the message.
    draft.bcc = QStringLiteral("hidden@x.com");
    draft.subject = subject;
    draft.plainBody = QStringLiteral("Body");
    const QString logoPath = logo();
    const MailComposer composer(QDateTime::currentDateTime(), kWeb);
    // Both composer paths must keep every header whole.
    for (const bool inlineMail : {true, false}) {
        const MailComposer::Result result = inlineMail ? composer.inlineMail(draft, logoPath) : composer.attachmentMail(draft);
        QVERIFY2(result.ok(), qPrintable(result.error));
        const QJsonObject mail = inspect(result.message);
        QCOMPARE(mail.value(QStringLiteral("defects")).toArray().size(), 0);
        // Exactly the headers written, each once.
        const QJsonObject counts = mail.value(QStringLiteral("header_counts")).toObject();
        // QJsonObject lists its keys in sorted order, so this compares the exact header set: seven
        // names, no Bcc, and nothing split off a name or subject.
        QCOMPARE(counts.keys(), QStringList({QStringLiteral("cc"), QStringLiteral("content-type"), QStringLiteral("date"),
                                             QStringLiteral("from"), QStringLiteral("mime-version"), QStringLiteral("subject"),
                                             QStringLiteral("to")}));
        for (const QString& header : counts.keys())
            QCOMPARE(counts.value(header).toInt(), 1);
        const auto mailbox = [](const QString& displayName, const QString& address) {
            return QJsonArray{displayName, address};
        };
        QCOMPARE(mail.value(QStringLiteral("from_addresses")).toArray(), QJsonArray{mailbox(nameRead, QStringLiteral("me@x.com"))});
        QCOMPARE(mail.value(QStringLiteral("to_addresses")).toArray(),
                 (QJsonArray{mailbox(nameRead, QStringLiteral("to@x.com")), mailbox(QString(), QStringLiteral("plain@x.com"))}));
        QCOMPARE(mail.value(QStringLiteral("cc_addresses")).toArray(), QJsonArray{mailbox(nameRead, QStringLiteral("cc@x.com"))});
        QCOMPARE(text(mail, "subject"), subjectRead);
        QVERIFY(!result.message.contains("hidden@x.com"));
        // 998 is the RFC 5322 limit on the length of any line.
        QVERIFY(mail.value(QStringLiteral("longest_line")).toInt() <= 998);
    }
}

void TestMimeMessage::inlineMailTree()
{
    MailDraft draft;
    // The sender has non-ASCII text and one To entry has a quoted comma; both must read back
    // exactly as given.
    draft.sender = QStringLiteral("Zoë Brontë <zoe@example.org>");
    draft.to = QStringLiteral("ann@example.org, \"Doe, Jane\" <jane@example.org>");
    draft.cc = QStringLiteral("cc@example.org");
    draft.bcc = QStringLiteral("hidden@example.org");
    draft.subject = QStringLiteral("Fotos vom Schloß — été");
    draft.plainBody = QStringLiteral("Hello\nline two é\n");
    draft.bodyHtml = QStringLiteral("<SPAN STYLE=\"x\">Hello</SPAN>");
    // The second file name holds '&', '<' and '>', so its alt text and name line must escape them.
    const QStringList paths = {picture(QStringLiteral("one.jpg"), 100), picture(QStringLiteral("two & <b>.jpg"), 60),
                               picture(QStringLiteral("three.jpg"), 80)};
    // Each picture entry is path, plain caption and HTML caption; the second has neither, so its
    // HTML shows only the image and its name line.
    draft.pictures = {{paths[0], QStringLiteral("First"), QStringLiteral("<SPAN STYLE=\"y\">First</SPAN>")},
                      {paths[1], {}, {}},
                      {paths[2], QStringLiteral("Third"), QStringLiteral("<SPAN STYLE=\"z\">Third</SPAN> <B>x</B>")}};
    const QString logoPath = logo();
    const MailComposer composer(QDateTime::currentDateTime(), kWeb);
    const MailComposer::Result result = composer.inlineMail(draft, logoPath);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QVERIFY(!result.message.contains("hidden@example.org"));
    // Every line after the header block stays within 76 characters.
    QVERIFY(longestBodyLine(result.message) <= 76);

    const QJsonObject mail = inspect(result.message);
    QVERIFY(!mail.isEmpty());
    QCOMPARE(mail.value(QStringLiteral("defects")).toArray().size(), 0);
    QCOMPARE(mail.value(QStringLiteral("bare_lf")).toInt(), 0);
    QCOMPARE(text(mail, "subject"), draft.subject);
    QCOMPARE(text(mail, "from"), QStringLiteral("Zoë Brontë <zoe@example.org>"));
    QCOMPARE(text(mail, "to"), QStringLiteral("ann@example.org, \"Doe, Jane\" <jane@example.org>"));
    QCOMPARE(text(mail, "cc"), QStringLiteral("cc@example.org"));
    QVERIFY(mail.value(QStringLiteral("bcc")).isNull());

    const QJsonArray entities = mail.value(QStringLiteral("entities")).toArray();
    // A multipart/related root holding a multipart/alternative (plain, then HTML), then the logo,
    // then the three pictures: eight parts.
    QCOMPARE(entities.size(), 8);
    const QJsonObject related = entity(mail, 0);
    QCOMPARE(text(related, "type"), QStringLiteral("multipart/related"));
    QCOMPARE(text(related, "related_type"), QStringLiteral("multipart/alternative"));
    QCOMPARE(text(related, "boundary"), QStringLiteral("----=_NextPart_000_0004_01C06B5E.74675200"));
    const QJsonObject alternative = entity(mail, 1);
    QCOMPARE(text(alternative, "type"), QStringLiteral("multipart/alternative"));
    QCOMPARE(text(alternative, "boundary"), QStringLiteral("----=_NextPart_000_0005_01C06B5E.74675200"));

    const QJsonObject plain = entity(mail, 2);
    QCOMPARE(text(plain, "type"), QStringLiteral("text/plain"));
    QCOMPARE(text(plain, "charset"), QStringLiteral("iso-8859-1"));
    QCOMPARE(text(plain, "encoding"), QStringLiteral("quoted-printable"));
    // The plain part is Latin-1, and each LF of the draft arrives as CR LF.
    QCOMPARE(QString::fromLatin1(payload(plain)), QStringLiteral("Hello\r\nline two é\r\n"));

    const QJsonObject html = entity(mail, 3);
    QCOMPARE(text(html, "type"), QStringLiteral("text/html"));
    QCOMPARE(text(html, "charset"), QStringLiteral("iso-8859-1"));
    QCOMPARE(text(html, "encoding"), QStringLiteral("quoted-printable"));
    const QString font = QStringLiteral("<div><font face=Arial size=2>");
    // Expected layout: the logo link, the body, a paragraph mark, then for each picture its image,
    // its HTML caption if any and a dashed name line, then the trial line. The blank between tags
    // in the third caption has become &nbsp;.
    const QStringList expected = {
        QStringLiteral("<html>"),
        QStringLiteral("<body bgColor=#ffffff>"),
        QStringLiteral("<div><a href=\"https://lumivo.example/start\"><img align=baseline border=0 hspace=0 "
                       "src=\"cid:LMVemlc0dd59$8cbd7bf0$0100007f@lmv\"></a></div>"),
        font + QStringLiteral("<SPAN STYLE=\"x\">Hello</SPAN></font></div>"),
        QStringLiteral("<p>"),
        QStringLiteral("<div><img border=0 alt = \"one.jpg\" hspace=0 src=\"cid:0000c0dd59$8cbd7bf0$0100007f@lmv\"></div>"),
        font + QStringLiteral("<SPAN STYLE=\"y\">First</SPAN></font></div>"),
        font + QStringLiteral("-------one.jpg --------</font></div>"),
        QStringLiteral("<div><img border=0 alt = \"two &amp; &lt;b&gt;.jpg\" hspace=0 "
                       "src=\"cid:0001c0dd59$8cbd7bf0$0100007f@lmv\"></div>"),
        font + QStringLiteral("-------two &amp; &lt;b&gt;.jpg --------</font></div>"),
        QStringLiteral("<div><img border=0 alt = \"three.jpg\" hspace=0 src=\"cid:0002c0dd59$8cbd7bf0$0100007f@lmv\"></div>"),
        font + QStringLiteral("<SPAN STYLE=\"z\">Third</SPAN>&nbsp;<B>x</B></font></div>"),
        font + QStringLiteral("-------three.jpg --------</font></div>"),
        font + QStringLiteral("Get your Free Trial copy of Lumivo today at: <a href=\"https://lumivo.example/start\">"
                              "https://lumivo.example/start</a></font></div>"),
        QStringLiteral("</body></html>"),
    };
    QCOMPARE(QString::fromLatin1(payload(html)).split(QStringLiteral("\r\n")), expected);

    const QJsonObject logoPart = entity(mail, 4);
    QCOMPARE(text(logoPart, "type"), QStringLiteral("image/jpeg"));
    // The logo part is named in upper case, unlike its file on disk.
    QCOMPARE(text(logoPart, "name"), QStringLiteral("LMV.JPG"));
    QCOMPARE(text(logoPart, "encoding"), QStringLiteral("base64"));
    QCOMPARE(text(logoPart, "cid"), QStringLiteral("<LMVemlc0dd59$8cbd7bf0$0100007f@lmv>"));
    QCOMPARE(payload(logoPart), TestPictures::readFile(logoPath));
    // Picture parts follow the logo in draft order; each cid uses the row as four zero-padded
    // digits, matching pictureId, and each payload must equal the file's bytes.
    for (int row = 0; row < 3; ++row) {
        const QJsonObject part = entity(mail, 5 + row);
        QCOMPARE(text(part, "type"), QStringLiteral("image/jpeg"));
        QCOMPARE(text(part, "name"), MailComposer::fileName(paths[row]));
        QCOMPARE(text(part, "cid"), QStringLiteral("<%1c0dd59$8cbd7bf0$0100007f@lmv>").arg(row, 4, 10, QLatin1Char('0')));
        QCOMPARE(payload(part), TestPictures::readFile(paths[row]));
    }
}

void TestMimeMessage::inlineMailWithoutPictures()
{
    MailDraft draft;
    draft.sender = QStringLiteral("me@example.org");
    draft.to = QStringLiteral("you@example.org");
    draft.subject = QStringLiteral("Hi");
    // Text outside Latin-1 in the plain part travels as UTF-8.
    draft.plainBody = QStringLiteral("Price 5 €");
    // escape turns the euro sign into the numeric entity checked in the HTML below.
    draft.bodyHtml = MailHtml::escape(QStringLiteral("Price 5 €"));
    const MailComposer::Result result = MailComposer(QDateTime::currentDateTime(), kWeb).inlineMail(draft, logo());
    QVERIFY(result.ok());
    const QJsonObject mail = inspect(result.message);
    // With no pictures the tree holds related, alternative, plain, HTML and logo: five parts.
    QCOMPARE(mail.value(QStringLiteral("entities")).toArray().size(), 5);
    QCOMPARE(text(entity(mail, 2), "charset"), QStringLiteral("utf-8"));
    QCOMPARE(QString::fromUtf8(payload(entity(mail, 2))), QStringLiteral("Price 5 €"));
    const QStringList lines = QString::fromLatin1(payload(entity(mail, 3))).split(QStringLiteral("\r\n"));
    // Seven lines: html, body, the logo, the body text, the paragraph mark, the trial line and the
    // closing tags.
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.at(3), QStringLiteral("<div><font face=Arial size=2>Price 5 &#8364;</font></div>"));
    QCOMPARE(lines.at(4), QStringLiteral("<p>"));
    QVERIFY(lines.at(5).contains(QLatin1String("Get your Free Trial copy")));
    QCOMPARE(text(entity(mail, 4), "type"), QStringLiteral("image/jpeg"));
}

void TestMimeMessage::attachmentMail()
{
    MailDraft draft;
    draft.sender = QStringLiteral("me@example.org");
    draft.to = QStringLiteral("you@example.org");
    draft.bcc = QStringLiteral("secret@example.org");
    draft.subject = QStringLiteral("Pictures from Lumivo User");
    draft.plainBody = QStringLiteral("See the pictures.");
    // The accented name checks that the filename parameter reads back as Unicode; the second name
    // holds an LF and quotes.
    const QString accented = picture(QStringLiteral("Été à Noël.jpg"), 50);
    const QString broken = picture(QStringLiteral("two\nlines \"q\".jpg"), 30);
    // Captions belong to the inline form only; the attachment form must leave them out.
    draft.pictures = {{accented, QStringLiteral("caption is not sent"), {}}, {broken, {}, {}}};
    const MailComposer::Result result = MailComposer(QDateTime::currentDateTime(), kWeb).attachmentMail(draft);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QVERIFY(!result.message.contains("secret@example.org"));
    QVERIFY(!result.message.contains("caption is not sent"));
    const QJsonObject mail = inspect(result.message);
    QCOMPARE(mail.value(QStringLiteral("defects")).toArray().size(), 0);
    const QJsonArray entities = mail.value(QStringLiteral("entities")).toArray();
    // A multipart/mixed root, the plain text, and one part per picture.
    QCOMPARE(entities.size(), 4);
    QCOMPARE(text(entity(mail, 0), "type"), QStringLiteral("multipart/mixed"));
    QCOMPARE(text(entity(mail, 1), "type"), QStringLiteral("text/plain"));
    QCOMPARE(QString::fromLatin1(payload(entity(mail, 1))), draft.plainBody);
    QCOMPARE(text(entity(mail, 2), "filename"), QStringLiteral("Été à Noël.jpg"));
    QCOMPARE(text(entity(mail, 2), "type"), QStringLiteral("image/jpeg"));
    QCOMPARE(payload(entity(mail, 2)), TestPictures::readFile(accented));
    // The LF in the file name is removed without a space, while the quotes remain.
    QCOMPARE(text(entity(mail, 3), "filename"), QStringLiteral("twolines \"q\".jpg"));
    QCOMPARE(payload(entity(mail, 3)), TestPictures::readFile(broken));
}

void TestMimeMessage::unreadablePictureIsNamed()
{
    MailDraft draft;
    draft.to = QStringLiteral("you@example.org");
    // This path is never written, so reading it fails.
    draft.pictures = {{m_dir.filePath(QStringLiteral("gone.jpg")), {}, {}}};
    const MailComposer composer(QDateTime::currentDateTime(), kWeb);
    // Both results are built before the loop runs; each must fail, carry no message, and name the
    // missing path in its error.
    for (const MailComposer::Result& result : {composer.inlineMail(draft, logo()), composer.attachmentMail(draft)}) {
        QVERIFY(!result.ok());
        QVERIFY(result.message.isEmpty());
        QVERIFY2(result.error.contains(m_dir.filePath(QStringLiteral("gone.jpg"))), qPrintable(result.error));
    }
}

// Expands to a main that runs every private slot of TestMimeMessage; the moc include supplies the
// Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TestMimeMessage)
#include "tst_mimemessage.moc"
