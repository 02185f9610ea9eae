/*
 * Tests generation of an album web page from an HTML template and rows of pictures, each a low
 * resolution file with medium and high versions looked up beside it. Before each case, init gives
 * a fresh temporary folder with the program's templates installed under program/. Most cases write
 * their own template and support files to tpl/ through writeTemplate, build a request aimed at
 * out/trip.html with request, and run AlbumPageGenerator. pageLines reads the written page back as
 * CR LF lines, which are compared with kHead, the blocks built by expectedBlock from Expected
 * values, and kTail. Other cases check refusals, partial results, the copies left in out/ and
 * src/Placed, and that source pictures and template files stay unchanged.
 */
#include "AlbumFixture.h"

#include "core/AppPaths.h"
#include "support/FileSizeLimit.h"
#include "webalbum/AlbumPage.h"
#include "webalbum/AlbumPageGenerator.h"
#include "webalbum/AlbumTemplate.h"
#include "webalbum/LMVCode.h"
#include "webalbum/WebSupportFiles.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using AlbumFixture::filesUnder;

// Each private slot is one Qt Test case, and the ones ending in _data supply the rows for the case
// of the same name; init runs before every case, so no case sees another's files.
class TestAlbumPage : public QObject {
    Q_OBJECT

private slots:
    void init();
    void threePicturesFollowTheTables();
    void pageNames_data();
    void pageNames();
    void codecs();
    void missingVersionsLeaveOutTheirLinks();
    void versionsAreFoundInAnyLetterCase();
    void titlesAndNamesWithQuotesBlanksAndAccents();
    void everyNameFillsTheBlockAsItIs_data();
    void everyNameFillsTheBlockAsItIs();
    void emptyImageFolderName();
    void movePlacedMovesTheThreeVersions();
    void movePlacedNeverReplacesAnotherPicture();
    void movePlacedKeepsThePicturesThePageShows_data();
    void movePlacedKeepsThePicturesThePageShows();
    void copyNeverReplacesAnotherPicture();
    void twoPicturesOfOneNameAreNotMixedUp();
    void sameRowTwiceAndCopyOntoItself();
    void namesLeavingTheOutputFolderAreRefused_data();
    void namesLeavingTheOutputFolderAreRefused();
    void badTemplates_data();
    void badTemplates();
    void missingLowPictureIsRefused();
    void outputFolderThatCannotBeCreated();
    void templateThatIsAlsoThePage();
    void templateFolderFilesAreNeverReplaced();
    void fullDiskWritesNoPageAndLosesNothing();
    void installedBlankTemplate();
    void firstStartInstallsTheTemplates();

private:
    // Resolves a name inside the current case's temporary folder; it can only be used after init
    // has emplaced m_dir.
    QString path(const QString& relative) const { return m_dir->filePath(relative); }
    // A template of the test's own in tpl/, with its support files.
    QString writeTemplate(const QByteArray& text);
    AlbumRequest request(const QList<AlbumRow>& rows) const;
    QStringList pageLines(const AlbumResult& result) const;

    // Kept in an optional so init can put a new folder in its place for each case; emplace
    // destroys the previous QTemporaryDir, which removes its folder with everything the last case
    // wrote.
    std::optional<QTemporaryDir> m_dir;
    // The program folder inside m_dir where init installs the templates; every AlbumPageGenerator
    // in these cases is built on it.
    QString m_program;
};

namespace {

// Lines end in CR LF and the start marker is in lower case, with sample text after it on the same
// line and a sample line before the end marker. The expected page in kHead and kTail shows what
// becomes of it: a charset meta line is added after <head>, the start marker is written as <!--
// LMV -->, and the sample text and <p>sample</p> are left out.
const QByteArray kTemplate = "<html>\r\n<head>\r\n<title>Trip</title>\r\n</head>\r\n<body>\r\n"
                             "<h1>Our trip</h1>\r\n<!-- lmv --> sample pictures follow\r\n<p>sample</p>\r\n"
                             "<!-- LMV END -->\r\n<p>footer</p>\r\n</body>\r\n</html>\r\n";

// What one picture block should show. The names are already in the encoded form the links use, the
// sizes set the img attributes and the popup sizes, and an empty medium or high leaves out every
// link to that version.
struct Expected {
    QString lowName;   // as it stands in the links
    QString sub;
    // Width and height of the low picture, written into the thumbnail's img tag.
    QSize low;
    QString mediumName;
    std::optional<QSize> medium;
    QString highName;
    std::optional<QSize> high;
    QString title;
    QString caption;
};

// One picture block, piece by piece as the page format gives it.
QStringList expectedBlock(const Expected& e)
{
    const QString Q = QStringLiteral("\"");
    // An empty sub-folder gives bare names, so a link reads src="flatLR.jpg" and not
    // src="/flatLR.jpg".
    const QString prefix = e.sub.isEmpty() ? QString() : e.sub + QStringLiteral("/");
    const QString img = QStringLiteral("<img src=") + Q + prefix + e.lowName + Q + QStringLiteral(" width=") + Q
        + QString::number(e.low.width()) + Q + QStringLiteral(" height=") + Q + QString::number(e.low.height()) + Q
        + QStringLiteral(" alt=") + Q + Q + QStringLiteral(" border=") + Q + QStringLiteral("0") + Q
        + QStringLiteral(">");
    // A real link to the viewer page; its script reads the picture from the href.
    auto link = [&](const QString& name, const char* window, QSize size) {
        // The popup gets the picture's height plus 75, then its width plus 140. For a 240x160
        // medium version the call ends with '235','380'.
        return QStringLiteral("<a href=") + Q + QStringLiteral("view_image.html?Image=") + prefix + name + Q
            + QStringLiteral(" onclick=") + Q + QStringLiteral("openWindowPhoto(this.getAttribute('href'),'")
            + QLatin1String(window) + QStringLiteral("','") + QString::number(size.height() + 75) + QStringLiteral("','")
            + QString::number(size.width() + 140) + QStringLiteral("');return false;") + Q + QStringLiteral(">");
    };
    QStringList l;
    // The start comment carries the low name in its link form, so a name with blanks or accents
    // shows there percent-encoded.
    l << QStringLiteral("<!-- start image Image #") + e.lowName + QStringLiteral(" -->");
    // The outer table has two blanks before cellpadding and the inner one has one; both must match
    // the generator byte for byte.
    l << QStringLiteral("<table border=") + Q + "0" + Q + " width=" + Q + "100%" + Q + "  cellpadding=" + Q + "10" + Q
            + " cellspacing=" + Q + "0" + Q + ">";
    l << "<tr>" << QStringLiteral("    <th colspan=") + Q + "2" + Q + ">"
      << "    <!-- Place the image title here Start-->" << e.title << "    <!-- Place the image title here Start-->"
      << "    </th>" << "</tr>" << "        <tr>" << QStringLiteral("          <td align=") + Q + "center" + Q + ">"
      << "          <!-- image table here -->";
    l << QStringLiteral("          <table border=") + Q + "0" + Q + " width=" + Q + "100%" + Q + " cellpadding=" + Q
            + "0" + Q + " cellspacing=" + Q + "0" + Q + ">";
    l << "        <tr>" << QStringLiteral("            <td align=") + Q + "center" + Q + ">"
      << "            <!-- this is the thumbnail image -->";
    // With a medium version the thumbnail itself links to the medium popup; without one it is a
    // bare img.
    if (e.medium)
        l << QStringLiteral("            ") + link(e.mediumName, "medium", *e.medium) + img + "</a>";
    else
        l << QStringLiteral("            ") + img;
    l << "            </td>" << "        </tr>" << "        <tr>"
      << QStringLiteral("           <td align=") + Q + "center" + Q + ">" << "            <!-- this is the med res image-->";
    // The medium and high text links are each added only when that version exists. With neither,
    // the block still keeps the separator comment and <br>.
    if (e.medium)
        l << QStringLiteral("            ") + link(e.mediumName, "medium", *e.medium) + "Medium Resolution</a>";
    l << "            <!-- this is the separator -->" << "            <br>" << "            <!-- this is the hi res image-->";
    if (e.high)
        l << QStringLiteral("            ") + link(e.highName, "high", *e.high) + "High Resolution</a>";
    // The caption is followed by an empty line before the closing comment, so a caption always
    // ends with a bare CR LF in the page.
    l << "            </td>" << "        </tr>" << "        </table>" << "" << "        <!-- image table here -->"
      << "    </td>" << QStringLiteral("    <td valign=") + Q + "top" + Q + " align=" + Q + "left" + Q + ">"
      << "    <!-- This is the text description -->" << e.caption << "" << "    <!-- This is the text description -->"
      << "    </td>" << "</tr>" << "<tr>";
    l << QStringLiteral("    <td colspan=") + Q + "2" + Q + "><hr noshade width=" + Q + "100%" + Q + " size=" + Q + "1"
            + Q + " color=" + Q + "#ff6600" + Q + "></td>";
    // The trailing empty string makes each block end with a bare CR LF, so blocks and kTail are
    // joined with one empty line between them.
    l << "</tr>" << "</table>" << "<!-- end image  -->" << "";
    return l;
}

// QImageReader reads the size from the file header. A file it cannot read gives an invalid QSize,
// which then would not match the generator's sizes.
QSize sizeOf(const QString& file)
{
    return QImageReader(file).size();
}

// The expected block of a web-copy trio in src/ copied to the sub-folder.
Expected trio(const QString& srcFolder, const QString& name, const QString& sub, const QString& title,
              const QString& caption)
{
    // The sizes come from the source files, whose names end in lower-case .jpg. The medium and
    // high names the page links end in upper-case .JPG, the names the copies are given in the
    // image folder.
    Expected e;
    e.lowName = name + QStringLiteral("LR.jpg");
    e.sub = sub;
    e.low = sizeOf(QDir(srcFolder).filePath(name + QStringLiteral("LR.jpg")));
    e.mediumName = name + QStringLiteral("MR.JPG");
    e.medium = sizeOf(QDir(srcFolder).filePath(name + QStringLiteral("MR.jpg")));
    e.highName = name + QStringLiteral("HR.JPG");
    e.high = sizeOf(QDir(srcFolder).filePath(name + QStringLiteral("HR.jpg")));
    e.title = title;
    e.caption = caption;
    return e;
}

// The page lines before the first block: the template's head with a charset meta line added, the
// start marker in upper case, and a loop comment. Only the sample text is gone from the marker
// line.
const QStringList kHead = {"<html>", "<head>", "<meta charset=\"utf-8\">", "<title>Trip</title>", "</head>",
                           "<body>", "<h1>Our trip</h1>", "<!-- LMV -->", "<!-- start image loop -->"};
// The lines after the last block: an End comment, then the template from its end marker on.
const QStringList kTail = {"         <!-- End -->", "<!-- LMV END -->", "<p>footer</p>", "</body>", "</html>"};

} // namespace

void TestAlbumPage::init()
{
    // emplace destroys the previous case's folder before it creates the new one, so every case
    // starts from an empty folder.
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    m_program = path(QStringLiteral("program"));
    // A failed install stops the case in init, so the test body never runs without templates.
    QVERIFY(AlbumFixture::installTemplates(m_program, AppPaths::installedDataFolder()));
}

// Each support file holds "template's " followed by its own relative path. A case can then tell by
// its bytes whether a file in out/ came from this template or from the program's installed ones.
QString TestAlbumPage::writeTemplate(const QByteArray& text)
{
    const QString folder = path(QStringLiteral("tpl"));
    const QStringList support = {"view_image.html", "scripts/lmv.js", "scripts/Style_Sheet.css",
                                 "images/print_window.gif", "images/close_window.gif", "images/Home-Back.gif",
                                 "images/bg-stripe.gif"};
    for (const QString& file : support) {
        // The nested entries need their scripts/ and images/ folders first; mkpath does nothing
        // when the folder already exists.
        QDir().mkpath(QFileInfo(QDir(folder).filePath(file)).absolutePath());
        TestPictures::writeFile(QDir(folder).filePath(file), "template's " + file.toUtf8());
    }
    const QString file = QDir(folder).filePath(QStringLiteral("Template.html"));
    TestPictures::writeFile(file, text);
    return file;
}

// The default request writes trip.html, with its copies in Pics, under out/, using
// tpl/Template.html; each case changes single fields on the copy it gets.
AlbumRequest TestAlbumPage::request(const QList<AlbumRow>& rows) const
{
    AlbumRequest r;
    r.rows = rows;
    r.pageName = QStringLiteral("trip.html");
    r.imagesSub = QStringLiteral("Pics");
    r.outputFolder = path(QStringLiteral("out"));
    r.templateFile = path(QStringLiteral("tpl/Template.html"));
    return r;
}

QStringList TestAlbumPage::pageLines(const AlbumResult& result) const
{
    // A page that cannot be read gives empty bytes, which fail the CR LF check below.
    const QByteArray bytes = TestPictures::readFile(result.pagePath);
    // Every line ends with CR LF, the last one too.
    if (!bytes.endsWith("\r\n") || bytes.count('\n') != bytes.count("\r\n"))
        return {QStringLiteral("lines do not end with CR LF")};
    // Because the file ends in CR LF, split leaves an empty last piece, which is removed next. For
    // example "a\r\nb\r\n" splits to ["a", "b", ""] and becomes ["a", "b"].
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

void TestAlbumPage::threePicturesFollowTheTables()
{
    const QString src = path(QStringLiteral("src"));
    QList<AlbumRow> rows;
    for (int i = 0; i < 3; ++i) {
        // An empty path back from webCopies stops the case before a row is built on it.
        const QString low = AlbumFixture::webCopies(src, QStringLiteral("pic%1").arg(i), i);
        QVERIFY(!low.isEmpty());
        rows.append({QStringLiteral("Title %1").arg(i), QStringLiteral("Caption %1").arg(i), low});
    }
    writeTemplate(kTemplate);
    AlbumRequest r = request(rows);
    const AlbumResult result = AlbumPageGenerator(m_program).generate(r);
    QVERIFY2(result.complete(), qPrintable(result.message()));
    // The exact success text is checked here; other cases compare against
    // AlbumPageGenerator::kSuccessMessage.
    QCOMPARE(result.message(), QStringLiteral("Page Created successfully"));
    QCOMPARE(result.pagePath, path(QStringLiteral("out/trip.html")));
    // The template folder reported is the folder of templateFile, here tpl.
    QCOMPARE(result.templateFolder, path(QStringLiteral("tpl")));

    QStringList expected = kHead;
    for (int i = 0; i < 3; ++i) {
        expected << expectedBlock(trio(src, QStringLiteral("pic%1").arg(i), QStringLiteral("Pics"),
                                       QStringLiteral("Title %1").arg(i), QStringLiteral("Caption %1").arg(i)));
    }
    expected << kTail;
    const QStringList lines = pageLines(result);
    // Lines are compared one by one before the count, so a failure names the first line that
    // differs and not just a difference in length.
    for (qsizetype i = 0; i < qMin(lines.size(), expected.size()); ++i)
        QCOMPARE(lines.at(i), expected.at(i));
    QCOMPARE(lines.size(), expected.size());

    // The copies stand in the image folder under the names the page uses;
    // the template's support files beside the page, its script and style
    // sheet in place of the program's.
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        files << QStringLiteral("Pics/pic%1HR.JPG").arg(i) << QStringLiteral("Pics/pic%1LR.jpg").arg(i)
              << QStringLiteral("Pics/pic%1MR.JPG").arg(i);
    }
    // The template's support files are copied beside the page, keeping their sub-folders.
    files << "images/Home-Back.gif" << "images/bg-stripe.gif" << "images/close_window.gif"
          << "images/print_window.gif" << "scripts/Style_Sheet.css" << "scripts/lmv.js" << "trip.html"
          << "view_image.html";
    // QStringList comparison depends on order, so the expected list is sorted, as the literal
    // lists in the other cases are.
    files.sort();
    QCOMPARE(filesUnder(path(QStringLiteral("out"))), files);
    // The bytes prove that the template's own lmv.js was copied, not the program's.
    QCOMPARE(TestPictures::readFile(path(QStringLiteral("out/scripts/lmv.js"))), QByteArray("template's scripts/lmv.js"));
    // The copy named MR.JPG holds the bytes of the source named MR.jpg.
    QCOMPARE(TestPictures::readFile(path(QStringLiteral("out/Pics/pic1MR.JPG"))),
             TestPictures::readFile(path(QStringLiteral("src/pic1MR.jpg"))));
    // Without Move placed the pictures stay where they are.
    QVERIFY(QFileInfo::exists(path(QStringLiteral("src/pic0LR.jpg"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("src/Placed"))));

    // Generating again replaces the page and keeps the copies.
    rows[0].title = QStringLiteral("Changed");
    r.rows = rows;
    const AlbumResult again = AlbumPageGenerator(m_program).generate(r);
    QVERIFY2(again.complete(), qPrintable(again.message()));
    // The title is the sixth line of a block, after the start comment, table, <tr>, <th> and title
    // comment, so kHead.size() + 5 is the first block's title.
    QCOMPARE(pageLines(again).at(kHead.size() + 5), QStringLiteral("Changed"));
}

void TestAlbumPage::pageNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    // Index, with or without an extension, becomes Home, while lower-case index stays as typed.
    QTest::newRow("Index") << "Index" << "Home";
    QTest::newRow("Index.htm") << "Index.htm" << "Home";
    QTest::newRow("index") << "index" << "index";
    // Blanks are trimmed from a name without a dot, but a name with an extension keeps them and
    // loses only the text from its last dot on.
    QTest::newRow("blanks without dot") << "  my page  " << "my page";
    QTest::newRow("blanks before dot") << " my page .html" << " my page ";
    QTest::newRow("last dot") << "a.b.html" << "a.b";
}

void TestAlbumPage::pageNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    // pageName is static, so no program folder is needed to check it.
    QCOMPARE(AlbumPageGenerator::pageName(typed), name);
}

void TestAlbumPage::codecs()
{
    QString text = QStringLiteral("a {Q}b{Q} {q} {{Q}Q}");
    // Each {Q} becomes a double quote, and lower-case {q} is left alone. In {{Q}Q} only the inner
    // {Q} matches, giving {"Q}, and EncodeQuotes turns that quote back into {Q}, restoring the
    // original text.
    LMVCode::DecodeQuotes(text);
    QCOMPARE(text, QStringLiteral("a \"b\" {q} {\"Q}"));
    LMVCode::EncodeQuotes(text);
    QCOMPARE(text, QStringLiteral("a {Q}b{Q} {q} {{Q}Q}"));
    text = QStringLiteral(" a  b ");
    LMVCode::EncodeSpaces(text);
    QCOMPARE(text, QStringLiteral("%20a%20%20b%20"));
    // linkName percent-encodes the blank, apostrophe, double quote, # and % signs, and é as its
    // two UTF-8 bytes %C3%A9, while the dot and letters stay.
    QCOMPARE(LMVCode::linkName(QStringLiteral("my 'best\" #1%é.jpg")),
             QStringLiteral("my%20%27best%22%20%231%25%C3%A9.jpg"));
}

void TestAlbumPage::missingVersionsLeaveOutTheirLinks()
{
    const QString src = path(QStringLiteral("src"));
    // Only the low version is left in src for this picture once the medium and high versions are
    // removed below.
    const QString low = AlbumFixture::webCopies(src, QStringLiteral("lone"), 1);
    QVERIFY(QFile::remove(path(QStringLiteral("src/loneMR.jpg"))));
    QVERIFY(QFile::remove(path(QStringLiteral("src/loneHR.jpg"))));
    writeTemplate(kTemplate);
    const AlbumResult result = AlbumPageGenerator(m_program).generate(request({{"T", "C", low}}));
    // A missing version does not stop the page: it is written, but the result is not complete, and
    // its message names the low file and both missing versions.
    QVERIFY(result.pageWritten);
    QVERIFY(!result.complete());
    QVERIFY2(result.message().contains(QStringLiteral("no medium resolution version"))
                 && result.message().contains(QStringLiteral("no high resolution version"))
                 && result.message().contains(low),
             qPrintable(result.message()));

    Expected e = trio(src, QStringLiteral("lone"), QStringLiteral("Pics"), "T", "C");
    // Expected without a medium or high size gives a block with a bare thumbnail and no text
    // links.
    e.medium.reset();
    e.high.reset();
    QCOMPARE(pageLines(result), kHead + expectedBlock(e) + kTail);
    // The <br> separator stays even when neither link is there.
    QVERIFY(pageLines(result).contains(QStringLiteral("            <br>")));
    // No copies are made for the missing versions.
    QCOMPARE(filesUnder(path(QStringLiteral("out/Pics"))), QStringList{"loneLR.jpg"});
}

void TestAlbumPage::versionsAreFoundInAnyLetterCase()
{
    const QString src = path(QStringLiteral("src"));
    const QString low = AlbumFixture::webCopies(src, QStringLiteral("cased"), 2);
    // The versions are looked up by name whatever the letter case. Their copies still get the
    // standard names casedMR.JPG and casedHR.JPG.
    QVERIFY(QFile::rename(path(QStringLiteral("src/casedMR.jpg")), path(QStringLiteral("src/casedmr.JPG"))));
    QVERIFY(QFile::rename(path(QStringLiteral("src/casedHR.jpg")), path(QStringLiteral("src/CASEDHR.JPG"))));
    writeTemplate(kTemplate);
    const AlbumResult result = AlbumPageGenerator(m_program).generate(request({{"T", "C", low}}));
    QVERIFY2(result.complete(), qPrintable(result.message()));
    QCOMPARE(TestPictures::readFile(path(QStringLiteral("out/Pics/casedMR.JPG"))),
             TestPictures::readFile(path(QStringLiteral("src/casedmr.JPG"))));
    QCOMPARE(TestPictures::readFile(path(QStringLiteral("out/Pics/casedHR.JPG"))),
             TestPictures::readFile(path(QStringLiteral("src/CASEDHR.JPG"))));
}

void TestAlbumPage::titlesAndNamesWithQuotesBlanksAndAccents()
{
    const QString src = path(QStringLiteral("src"));
    const QString low = AlbumFixture::webCopies(src, QStringLiteral("Café d'été 2"), 3);
    QVERIFY(!low.isEmpty());
    writeTemplate(kTemplate);
    // The title keeps its markup, accents, euro sign and curly quotes in the page; only {Q} is
    // turned into a double quote.
    const QString title = QStringLiteral("<b>Crème brûlée</b> at {Q}Chez Zoë{Q}, 5 € “best”");
    const QString caption = QStringLiteral("Dîner {Q}au port{Q}\nsecond line");
    const AlbumResult result = AlbumPageGenerator(m_program).generate(request({{title, caption, low}}));
    QVERIFY2(result.complete(), qPrintable(result.message()));

    const QStringList lines = pageLines(result);
    // value() is used below rather than at(), so a page that is too short fails the comparison
    // instead of aborting the run.
    const QStringList block = lines.mid(kHead.size());
    // The start comment uses the percent-encoded low name, for example %C3%A9 for é and %27 for
    // the apostrophe.
    QCOMPARE(block.value(0), QStringLiteral("<!-- start image Image #Caf%C3%A9%20d%27%C3%A9t%C3%A9%202LR.jpg -->"));
    QCOMPARE(block.value(5), QStringLiteral("<b>Crème brûlée</b> at \"Chez Zoë\", 5 € “best”"));
    // Index 16 of the block is the thumbnail line, after the title rows and the table and comment
    // lines. It holds both the medium link and the img.
    QVERIFY2(block.value(16).contains(QStringLiteral("<a href=\"view_image.html?Image=Pics/Caf%C3%A9%20d%27%C3%A9t%C3%A9%202MR.JPG\" "
                                                     "onclick=\"openWindowPhoto(this.getAttribute('href'),'medium',")),
             qPrintable(block.value(16)));
    QVERIFY2(block.value(16).contains(QStringLiteral("<img src=\"Pics/Caf%C3%A9%20d%27%C3%A9t%C3%A9%202LR.jpg\"")),
             qPrintable(block.value(16)));
    // A caption of two lines stays two lines of the page.
    QVERIFY(lines.contains(QStringLiteral("Dîner \"au port\"")));
    QVERIFY(lines.contains(QStringLiteral("second line")));
    // The copies keep their names.
    QVERIFY(QFileInfo::exists(path(QStringLiteral("out/Pics/Café d'été 2LR.jpg"))));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("out/Pics/Café d'été 2MR.JPG"))));
}

void TestAlbumPage::everyNameFillsTheBlockAsItIs_data()
{
    // Every row's name must end up fully percent-encoded in the links, with nothing taken as
    // markup, a placeholder or part of the link's script.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("imagesSub");
    QTest::addColumn<QString>("encoded");  // the name as it stands in the links
    QTest::newRow("comma") << "Paris, France" << "Pics" << "Paris%2C%20France";
    QTest::newRow("semicolon colon") << "a;b:c" << "Pics" << "a%3Bb%3Ac";
    // %1, %2 and %99 are not filled in as placeholders; each percent sign is itself encoded as
    // %25.
    QTest::newRow("placeholders") << "%1 %2 %99" << "Pics" << "%251%20%252%20%2599";
    QTest::newRow("markup") << "<b>x</b>" << "Pics" << "%3Cb%3Ex%3C%2Fb%3E";
    QTest::newRow("quotes") << "it's \"q\"" << "Pics" << "it%27s%20%22q%22";
    // Quotes, brackets and parentheses in a name that would otherwise end the onclick string must
    // all come out encoded.
    QTest::newRow("script") << "p')|document['write']('PWNED')|('" << "Pics"
                            << "p%27%29%7Cdocument%5B%27write%27%5D%28%27PWNED%27%29%7C%28%27";
    QTest::newRow("query") << "a=1&b?c#d+e*" << "Pics" << "a%3D1%26b%3Fc%23d%2Be%2A";
    // Only the image folder has a comma here; it is encoded through linkName when the expected sub
    // is built.
    QTest::newRow("image folder with comma") << "x" << "My, Pics" << "x";
    // An empty image folder together with non-Latin characters: the names stand without a prefix,
    // and each character is encoded as its UTF-8 bytes.
    QTest::newRow("unicode") << "é 日本" << "" << "%C3%A9%20%E6%97%A5%E6%9C%AC";
}

void TestAlbumPage::everyNameFillsTheBlockAsItIs()
{
    QFETCH(QString, name);
    QFETCH(QString, imagesSub);
    QFETCH(QString, encoded);
    // pictureBlock is called straight on a block with sizes set by hand, so no picture files are
    // needed.
    AlbumBlock block;
    block.title = QStringLiteral("T");
    block.caption = QStringLiteral("C");
    block.imagesSub = imagesSub;
    block.lowName = name + QStringLiteral("LR.jpg");
    block.mediumName = name + QStringLiteral("MR.JPG");
    block.highName = name + QStringLiteral("HR.JPG");
    block.low = QSize(96, 64);
    block.medium = QSize(240, 160);
    block.high = QSize(480, 320);

    Expected e;
    e.lowName = encoded + QStringLiteral("LR.jpg");
    // The expected prefix is the image folder's link form, for example "My, Pics" encoded the same
    // way as the names.
    e.sub = LMVCode::linkName(imagesSub);
    e.low = block.low;
    e.mediumName = encoded + QStringLiteral("MR.JPG");
    e.medium = block.medium;
    e.highName = encoded + QStringLiteral("HR.JPG");
    e.high = block.high;
    e.title = block.title;
    e.caption = block.caption;
    const QStringList lines = AlbumPage::pictureBlock(block);
    const QStringList expected = expectedBlock(e);
    for (qsizetype i = 0; i < qMin(lines.size(), expected.size()); ++i)
        QCOMPARE(lines.at(i), expected.at(i));
    QCOMPARE(lines.size(), expected.size());
}

void TestAlbumPage::emptyImageFolderName()
{
    const QString low = AlbumFixture::webCopies(path(QStringLiteral("src")), QStringLiteral("flat"), 4);
    writeTemplate(kTemplate);
    AlbumRequest r = request({{"T", "C", low}});
    // With an empty image folder name, the copies go straight into out/ and the links carry no
    // folder prefix.
    r.imagesSub.clear();
    const AlbumResult result = AlbumPageGenerator(m_program).generate(r);
    QVERIFY2(result.complete(), qPrintable(result.message()));
    QCOMPARE(pageLines(result),
             kHead + expectedBlock(trio(path(QStringLiteral("src")), QStringLiteral("flat"), QString(), "T", "C")) + kTail);
    QVERIFY(QFileInfo::exists(path(QStringLiteral("out/flatLR.jpg"))));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("out/flatHR.JPG"))));
}

void TestAlbumPage::movePlacedMovesTheThreeVersions()
{
    const QString src = path(QStringLiteral("src"));
    // Besides the three versions, webCopies leaves m.jpg in src, which no row names.
    const QString low = AlbumFixture::webCopies(src, QStringLiteral("m"), 5);
    const QByteArray lowBytes = TestPictures::readFile(low);
    const QByteArray highBytes = TestPictures::readFile(path(QStringLiteral("src/mHR.jpg")));
    writeTemplate(kTemplate);
    AlbumRequest r = request({{"T", "C", low}});
    // With movePlaced on, the three versions move into a Placed folder beside them and keep their
    // lower-case names, while m.jpg stays where it is.
    r.movePlaced = true;
    const AlbumResult result = AlbumPageGenerator(m_program).generate(r);
    QVERIFY2(result.complete(), qPrintable(result.message()));
    QCOMPARE(filesUnder(path(QStringLiteral("src/Placed"))), (QStringList{"mHR.jpg", "mLR.jpg", "mMR.jpg"}));
    QCOMPARE(TestPictures::readFile(path(QStringLiteral("src/Placed/mLR.jpg"))), lowBytes);
    QCOMPARE(TestPictures::readFile(path(QStringLiteral("src/Placed/mHR.jpg"))), highBytes);
    QCOMPARE(filesUnder(src), (QStringList{"Placed/mHR.jpg", "Placed/mLR.jpg", "Placed/mMR.jpg", "m.jpg"}));
    // The copy in out/ is made from the bytes the low version had before it was moved.
    QCOMPARE(TestPictures::readFile(path(QStringLiteral("out/Pics/mLR.jpg"))), lowBytes);
}

void TestAlbumPage::movePlacedNeverReplacesAnotherPicture()
{
    const QString src = path(QStringLiteral("src"));
    const QString low = AlbumFixture::webCopies(src, QStringLiteral("m"), 5);
    const QByteArray lowBytes = TestPictures::readFile(low);
    // An older, different file already stands in Placed under the low version's name.
    QVERIFY(QDir().mkpath(path(QStringLiteral("src/Placed"))));
    QVERIFY(TestPictures::writeFile(path(QStringLiteral("src/Placed/mLR.jpg")), "an older placed picture"));
    writeTemplate(kTemplate);
    AlbumRequest r = request({{"T", "C", low}});
    r.movePlaced = true;
    const AlbumResult result = AlbumPageGenerator(m_program).generate(r);
    // The clash in Placed does not stop the page. That version stays in src with its bytes, the
    // older placed picture keeps its own, and the message says so.
    QVERIFY(result.pageWritten);
    QVERIFY2(result.message().contains(QStringLiteral("already exists and is another picture")),
             qPrintable(result.message()));
    QCOMPARE(TestPictures::readFile(path(QStringLiteral("src/Placed/mLR.jpg"))), QByteArray("an older placed picture"));
    QCOMPARE(TestPictures::readFile(low), lowBytes);
    // The other two versions had a free place.
    QVERIFY(QFileInfo::exists(path(QStringLiteral("src/Placed/mMR.jpg"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("src/mMR.jpg"))));
}

void TestAlbumPage::movePlacedKeepsThePicturesThePageShows_data()
{
    QTest::addColumn<QString>("imagesSub");
    // An empty column puts the pictures in out/ itself, so both columns make the pictures the very
    // files the page links.
    QTest::addColumn<QString>("pictures");  // the pictures' folder inside out/
    QTest::newRow("pictures in the output folder") << "" << "";
    QTest::newRow("pictures in the image folder") << "Pics" << "Pics";
}

// Moving a picture that the page itself links would break the page. The low and medium versions,
// whose names already match the copies', stay and are reported once each. The high version, named
// HR.jpg while the page links HR.JPG, gets a copy of its own and is moved.
void TestAlbumPage::movePlacedKeepsThePicturesThePageShows()
{
    QFETCH(QString, imagesSub);
    QFETCH(QString, pictures);
    const QString folder = QDir(path(QStringLiteral("out"))).filePath(pictures);
    // The versions written with the names the page gives its copies.
    const QString low = AlbumFixture::webCopies(folder, QStringLiteral("own"), 15);
    // The medium version gets the upper-case name the page gives medium copies, so it is itself
    // the medium copy.
    QVERIFY(QFile::rename(QDir(folder).filePath("ownMR.jpg"), QDir(folder).filePath("ownMR.JPG")));
    // The high version under another letter case: the page shows a copy of it.
    const QByteArray highBytes = TestPictures::readFile(QDir(folder).filePath("ownHR.jpg"));
    writeTemplate(kTemplate);
    AlbumRequest r = request({{"T", "C", low}});
    r.imagesSub = imagesSub;
    r.movePlaced = true;
    const AlbumResult result = AlbumPageGenerator(m_program).generate(r);
    QVERIFY(result.pageWritten);
    QVERIFY(!result.complete());
    // Said for each picture that stayed.
    const QString message = result.message();
    QVERIFY2(message.count(QStringLiteral("was not moved to the Placed folder")) == 2, qPrintable(message));
    QVERIFY2(message.contains(QDir::toNativeSeparators(low)), qPrintable(message));
    QVERIFY2(message.contains(QDir::toNativeSeparators(QDir(folder).filePath("ownMR.JPG"))), qPrintable(message));

    // Every file the page links is there.
    const QString page = QString::fromUtf8(TestPictures::readFile(result.pagePath));
    const QString prefix = imagesSub.isEmpty() ? QString() : imagesSub + QStringLiteral("/");
    // Each name the page links must appear in the page and exist on disk, the high copy included,
    // after its source has moved.
    for (const char* name : {"ownLR.jpg", "ownMR.JPG", "ownHR.JPG"}) {
        QVERIFY2(page.contains(prefix + QLatin1String(name)), name);
        QVERIFY2(QFileInfo::exists(QDir(path(QStringLiteral("out"))).filePath(prefix + QLatin1String(name))), name);
    }
    // The version the page does not show went to Placed.
    QCOMPARE(filesUnder(QDir(folder).filePath(QStringLiteral("Placed"))), QStringList{"ownHR.jpg"});
    QCOMPARE(TestPictures::readFile(QDir(folder).filePath(QStringLiteral("Placed/ownHR.jpg"))), highBytes);
}

void TestAlbumPage::copyNeverReplacesAnotherPicture()
{
    const QString low = AlbumFixture::webCopies(path(QStringLiteral("src")), QStringLiteral("c"), 6);
    QVERIFY(QDir().mkpath(path(QStringLiteral("out/Pics"))));
    // A different file already stands where the medium copy must go.
    QVERIFY(TestPictures::writeFile(path(QStringLiteral("out/Pics/cMR.JPG")), "another album's picture"));
    writeTemplate(kTemplate);
    AlbumRequest r = request({{"T", "C", low}});
    r.movePlaced = true;
    const AlbumResult result = AlbumPageGenerator(m_program).generate(r);
    // A clash in the copy folder refuses the whole page, unlike a clash in Placed. The message
    // names the file, the file keeps its bytes, no page is written, and movePlaced moves nothing.
    QVERIFY(!result.pageWritten);
    QVERIFY2(result.message().contains(QDir::toNativeSeparators(path(QStringLiteral("out/Pics/cMR.JPG"))))
                 && result.message().contains(QStringLiteral("The page was not created")),
             qPrintable(result.message()));
    QCOMPARE(TestPictures::readFile(path(QStringLiteral("out/Pics/cMR.JPG"))), QByteArray("another album's picture"));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("out/trip.html"))));
    // Nothing was moved.
    QVERIFY(QFileInfo::exists(low));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("src/Placed"))));
}

void TestAlbumPage::twoPicturesOfOneNameAreNotMixedUp()
{
    // Two folders, each with its own "same" picture: both would be copied
    // to Pics/sameLR.jpg.
    const QString first = AlbumFixture::webCopies(path(QStringLiteral("src/a")), QStringLiteral("same"), 16);
    const QString second = AlbumFixture::webCopies(path(QStringLiteral("src/b")), QStringLiteral("same"), 17);
    // The two low files differ in bytes, so the second copy cannot be taken as the first one.
    QVERIFY(TestPictures::readFile(first) != TestPictures::readFile(second));
    writeTemplate(kTemplate);
    const AlbumResult result = AlbumPageGenerator(m_program).generate(request({{"A", "1", first}, {"B", "2", second}}));
    // The clash refuses the page and names the second row's file.
    QVERIFY(!result.pageWritten);
    QVERIFY2(result.message().contains(QStringLiteral("already exists and is another picture"))
                 && result.message().contains(QDir::toNativeSeparators(second)),
             qPrintable(result.message()));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("out/trip.html"))));
    // No copy was put in place, and none is left half-made.
    QCOMPARE(filesUnder(path(QStringLiteral("out/Pics"))), QStringList());
}

// Nothing is copied or moved here, and the same row twice gives two identical blocks.
void TestAlbumPage::sameRowTwiceAndCopyOntoItself()
{
    // The pictures already stand in the image folder: the copies are the files themselves.
    const QString images = path(QStringLiteral("out/Pics"));
    const QString low = AlbumFixture::webCopies(images, QStringLiteral("self"), 7);
    // Renamed to the names the page gives medium and high copies, so each copy would land on its
    // own source.
    QVERIFY(QFile::rename(QDir(images).filePath("selfMR.jpg"), QDir(images).filePath("selfMR.JPG")));
    QVERIFY(QFile::rename(QDir(images).filePath("selfHR.jpg"), QDir(images).filePath("selfHR.JPG")));
    const QByteArray bytes = TestPictures::readFile(low);
    writeTemplate(kTemplate);
    const AlbumResult result = AlbumPageGenerator(m_program).generate(request({{"A", "1", low}, {"B", "2", low}}));
    QVERIFY2(result.complete(), qPrintable(result.message()));
    // Copying a file onto itself leaves its bytes as they were.
    QCOMPARE(TestPictures::readFile(low), bytes);
    const QStringList lines = pageLines(result);
    QCOMPARE(lines.count(QStringLiteral("<!-- start image Image #selfLR.jpg -->")), 2);
}

void TestAlbumPage::namesLeavingTheOutputFolderAreRefused_data()
{
    QTest::addColumn<QString>("pageName");
    QTest::addColumn<QString>("imagesSub");
    // Page names that climb out, name a sub-folder with either slash, or are blank are refused.
    QTest::newRow("page ..") << "../escape" << "Pics";
    QTest::newRow("page folder") << "sub/page" << "Pics";
    QTest::newRow("page backslash") << "sub\\page" << "Pics";
    QTest::newRow("page empty") << " " << "Pics";
    // Image folder names that are '..', climb out through a nested '..', or are absolute are
    // refused as well.
    QTest::newRow("images ..") << "page" << "..";
    QTest::newRow("images nested ..") << "page" << "a/../../x";
    QTest::newRow("images absolute") << "page" << "/tmp/x";
}

void TestAlbumPage::namesLeavingTheOutputFolderAreRefused()
{
    QFETCH(QString, pageName);
    QFETCH(QString, imagesSub);
    const QString low = AlbumFixture::webCopies(path(QStringLiteral("src")), QStringLiteral("n"), 8);
    writeTemplate(kTemplate);
    const QStringList before = filesUnder(m_dir->path());
    AlbumRequest r = request({{"T", "C", low}});
    r.pageName = pageName;
    r.imagesSub = imagesSub;
    // The output folder is out/deeper, so a refused request must not even create out/.
    r.outputFolder = path(QStringLiteral("out/deeper"));
    const AlbumResult result = AlbumPageGenerator(m_program).generate(r);
    QVERIFY(result.refused);
    QVERIFY(!result.message().isEmpty());
    // A refusal carries a message of its own, never the success text.
    QVERIFY(result.message() != QLatin1String(AlbumPageGenerator::kSuccessMessage));
    // Comparing the whole temporary folder before and after shows that a refusal writes nothing
    // anywhere.
    QCOMPARE(filesUnder(m_dir->path()), before);
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("out"))));
}

void TestAlbumPage::badTemplates_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QString>("says");
    // The missing row removes the template file, so it is the only row where the template cannot
    // be read at all.
    QTest::newRow("missing") << QByteArray() << true << "could not be read";
    QTest::newRow("no markers") << QByteArray("<html><body>plain</body></html>\n") << false << "<!-- LMV -->";
    // A lower-case start marker is accepted, as kTemplate shows, but a lower-case end marker is
    // refused, and the message names the upper-case one.
    QTest::newRow("end marker in lower case")
        << QByteArray("<html>\n<!-- LMV -->\n<!-- lmv end -->\n</html>\n") << false << "<!-- LMV END -->";
    // Both markers are there, but the end marker comes first.
    QTest::newRow("end marker before start")
        << QByteArray("<html>\n<!-- LMV END -->\n<!-- LMV -->\n</html>\n") << false << "<!-- LMV END -->";
}

void TestAlbumPage::badTemplates()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, missing);
    QFETCH(QString, says);
    const QString low = AlbumFixture::webCopies(path(QStringLiteral("src")), QStringLiteral("t"), 9);
    const QString file = writeTemplate(text);
    // The template is removed after writeTemplate, so its support files still stand and only
    // Template.html is missing.
    if (missing)
        QVERIFY(QFile::remove(file));
    const AlbumResult result = AlbumPageGenerator(m_program).generate(request({{"T", "C", low}}));
    QVERIFY(result.refused);
    // Every message must also name the template file in the platform's own separators.
    QVERIFY2(result.message().contains(says) && result.message().contains(QDir::toNativeSeparators(file)),
             qPrintable(result.message()));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("out"))));
}

void TestAlbumPage::missingLowPictureIsRefused()
{
    const QString low = AlbumFixture::webCopies(path(QStringLiteral("src")), QStringLiteral("gone"), 10);
    // The low version is the one every row names; without it the request is refused before out/ is
    // made.
    QVERIFY(QFile::remove(low));
    writeTemplate(kTemplate);
    const AlbumResult result = AlbumPageGenerator(m_program).generate(request({{"T", "C", low}}));
    QVERIFY(result.refused);
    QVERIFY2(result.message().contains(QDir::toNativeSeparators(low)), qPrintable(result.message()));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("out"))));
}

void TestAlbumPage::outputFolderThatCannotBeCreated()
{
    const QString low = AlbumFixture::webCopies(path(QStringLiteral("src")), QStringLiteral("o"), 11);
    writeTemplate(kTemplate);
    // A plain file named blocked stands where the output folder's parent should be.
    QVERIFY(TestPictures::writeFile(path(QStringLiteral("blocked")), "a file, not a folder"));
    AlbumRequest r = request({{"T", "C", low}});
    r.outputFolder = path(QStringLiteral("blocked/out"));
    const AlbumResult result = AlbumPageGenerator(m_program).generate(r);
    QVERIFY(result.refused);
    QVERIFY2(result.message().contains(QDir::toNativeSeparators(r.outputFolder)), qPrintable(result.message()));
    // The blocking file keeps its bytes after the refusal.
    QCOMPARE(TestPictures::readFile(path(QStringLiteral("blocked"))), QByteArray("a file, not a folder"));

    // No output folder at all: nothing goes to the working folder.
    const QStringList here = QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // An empty output folder is refused, not taken as the working folder.
    r.outputFolder.clear();
    QVERIFY(AlbumPageGenerator(m_program).generate(r).refused);
    QCOMPARE(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), here);
}

void TestAlbumPage::templateThatIsAlsoThePage()
{
    const QString low = AlbumFixture::webCopies(path(QStringLiteral("src")), QStringLiteral("p"), 12);
    const QString file = writeTemplate(kTemplate);
    AlbumRequest r = request({{"T", "C", low}});
    // The page is written over the template it is read from, so the template must be read in full
    // before the page replaces it.
    r.outputFolder = path(QStringLiteral("tpl"));
    r.pageName = QStringLiteral("Template.html");
    const AlbumResult result = AlbumPageGenerator(m_program).generate(r);
    QVERIFY2(result.complete(), qPrintable(result.message()));
    QCOMPARE(result.pagePath, file);
    const QStringList lines = pageLines(result);
    // The head and tail still come out as with a separate template, and exactly one block is
    // written.
    QCOMPARE(lines.mid(0, kHead.size()), kHead);
    QCOMPARE(lines.mid(lines.size() - kTail.size()), kTail);
    QCOMPARE(lines.count(QStringLiteral("<!-- start image Image #pLR.jpg -->")), 1);
}

void TestAlbumPage::templateFolderFilesAreNeverReplaced()
{
    const QString low = AlbumFixture::webCopies(path(QStringLiteral("src")), QStringLiteral("k"), 13);
    writeTemplate(kTemplate);
    // Output into the template's own folder: the program's script must not
    // replace the template's, nor a page its viewer page.
    AlbumRequest r = request({{"T", "C", low}});
    // Writing into the template's own folder: the support files already there are the template's
    // and must keep their bytes.
    r.outputFolder = path(QStringLiteral("tpl"));
    const AlbumResult first = AlbumPageGenerator(m_program).generate(r);
    QVERIFY2(first.complete(), qPrintable(first.message()));
    QCOMPARE(TestPictures::readFile(path(QStringLiteral("tpl/scripts/lmv.js"))), QByteArray("template's scripts/lmv.js"));
    QCOMPARE(TestPictures::readFile(path(QStringLiteral("tpl/scripts/Style_Sheet.css"))),
             QByteArray("template's scripts/Style_Sheet.css"));

    // view_image becomes view_image.html, the template's viewer page. The page is refused with a
    // message, and the viewer keeps its bytes.
    r.pageName = QStringLiteral("view_image");
    const AlbumResult second = AlbumPageGenerator(m_program).generate(r);
    QVERIFY(!second.pageWritten);
    QVERIFY2(second.message().contains(QStringLiteral("belongs to the template")), qPrintable(second.message()));
    QCOMPARE(TestPictures::readFile(path(QStringLiteral("tpl/view_image.html"))), QByteArray("template's view_image.html"));
}

void TestAlbumPage::fullDiskWritesNoPageAndLosesNothing()
{
    const QString src = path(QStringLiteral("src"));
    QList<AlbumRow> rows;
    for (int i = 0; i < 3; ++i)
        rows.append({"T", "C", AlbumFixture::webCopies(src, QStringLiteral("d%1").arg(i), i)});
    writeTemplate(kTemplate);
    const QStringList sources = filesUnder(src);
    QHash<QString, QByteArray> before;
    for (const QString& file : sources)
        before.insert(file, TestPictures::readFile(QDir(src).filePath(file)));
    // Room for the low copies, not for the larger versions.
    const qint64 limit = QFileInfo(rows.at(0).path).size() + 1024;
    QVERIFY(QFileInfo(path(QStringLiteral("src/d0MR.jpg"))).size() > limit);
    AlbumRequest r = request(rows);
    r.movePlaced = true;
    AlbumResult result;
    {
        // full exists only inside this block, so its limit covers the generation and not the
        // checks that follow.
        const FileSizeLimit full(limit);
        result = AlbumPageGenerator(m_program).generate(r);
    }
    QVERIFY(!result.pageWritten);
    // The message must name d0MR.JPG, the first copy too large for the limit, and say that no page
    // was created.
    QVERIFY2(result.message().contains(QStringLiteral("The page was not created"))
                 && result.message().contains(QStringLiteral("d0MR.JPG")),
             qPrintable(result.message()));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("out/trip.html"))));
    // No half-written copy, no temporary file left behind, every source in place.
    for (const QString& file : filesUnder(path(QStringLiteral("out")))) {
        // Low copies and scripts files may stay in out/, and each low copy must hold its source's
        // bytes. file.mid(5) drops the five characters of "Pics/" to find the source's name.
        QVERIFY2(file.endsWith(QLatin1String("LR.jpg")) || file.startsWith(QLatin1String("scripts/")), qPrintable(file));
        if (file.endsWith(QLatin1String("LR.jpg")))
            QCOMPARE(TestPictures::readFile(path(QStringLiteral("out/") + file)), before.value(file.mid(5)));
    }
    // Even with movePlaced on, every source is still in src with its bytes, so a failed page moves
    // nothing.
    QCOMPARE(filesUnder(src), sources);
    for (const QString& file : sources)
        QCOMPARE(TestPictures::readFile(QDir(src).filePath(file)), before.value(file));
}

void TestAlbumPage::installedBlankTemplate()
{
    const QString low = AlbumFixture::webCopies(path(QStringLiteral("src")), QStringLiteral("b"), 14);
    AlbumRequest r = request({{"T", "C", low}});
    // An empty templateFile selects the installed Blank template under the program folder.
    r.templateFile.clear();
    const AlbumResult result = AlbumPageGenerator(m_program).generate(r);
    QVERIFY2(result.complete(), qPrintable(result.message()));
    QCOMPARE(result.templateFolder, QDir(m_program).filePath(QStringLiteral("Templates/Blank")));
    const QStringList out = filesUnder(path(QStringLiteral("out")));
    // All seven support files of the installed template are copied beside the page.
    for (const char* file : {"view_image.html", "scripts/lmv.js", "scripts/Style_Sheet.css", "images/print_window.gif",
                             "images/close_window.gif", "images/Home-Back.gif", "images/bg-stripe.gif"})
        QVERIFY2(out.contains(QLatin1String(file)), file);
    const QString page = QString::fromUtf8(TestPictures::readFile(result.pagePath));
    QVERIFY(page.contains(QStringLiteral("<!-- start image Image #bLR.jpg -->")));
    QVERIFY(page.contains(QStringLiteral("scripts/lmv.js")));
    // The installed script defines the function the links call.
    QVERIFY(TestPictures::readFile(path(QStringLiteral("out/scripts/lmv.js"))).contains("function openWindowPhoto("));
}

void TestAlbumPage::firstStartInstallsTheTemplates()
{
    // A fresh program folder and settings file with nothing installed yet, as at a first start.
    const AppPaths paths(path(QStringLiteral("fresh")), path(QStringLiteral("fresh/Lumivo.conf")),
                         AppPaths::installedDataFolder());
    QString error;
    // InstallProgramFiles reports failure through its return value and explains it in error.
    QVERIFY2(InstallProgramFiles(paths, &error), qPrintable(error));
    const QStringList installed = filesUnder(paths.programFile(QStringLiteral("Templates")));
    // The shared script and style sheet stand at the top of Templates, and each template's own
    // files in its folder.
    for (const char* file : {"lmv.js", "Style_Sheet.css", "Blank/Template.html", "Blank/view_image.html",
                             "Gallery/Template.html", "Gallery/scripts/Style_Sheet.css", "Gallery/images/bg-stripe.gif"})
        QVERIFY2(installed.contains(QLatin1String(file)), file);
    // Every installed template can be used as it is.
    for (const char* name : {"Blank", "Gallery"}) {
        AlbumTemplate albumTemplate;
        // Each installed template loads, so its markers are valid, and has every support file that
        // WebSupportFiles lists.
        QVERIFY2(albumTemplate.load(paths.programFile(QStringLiteral("Templates/%1/Template.html").arg(QLatin1String(name))),
                                    &error),
                 qPrintable(error));
        QCOMPARE(WebSupportFiles::existingSupportFiles(paths.programFile(QStringLiteral("Templates/") + QLatin1String(name))).size(),
                 WebSupportFiles::supportFiles().size());
    }
}

// The cases run under a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestAlbumPage)
#include "tst_albumpage.moc"
