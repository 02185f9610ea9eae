/*
 * Builds a web album from pictures with awkward names, opens it in headless Chromium and checks
 * what the browser shows. For each data row the test writes each name's picture and its three web
 * copies, has AlbumPageGenerator write album.html into a site folder from an installed template,
 * and writes a page that frames the album, clicks every link and reports as URI-encoded JSON in
 * #out. The browser's dumped DOM is cut at that element and decoded. The report is then compared
 * with the thumbnails, viewer pages and picture sizes expected for each name, the sizes having
 * been read from the copies on disk before the browser ran.
 */
#include "AlbumFixture.h"

#include "core/AppPaths.h"
#include "webalbum/AlbumPageGenerator.h"

#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// The album page as a browser shows it: a page of the test holds the album
// page in a frame, checks every thumbnail, clicks every link of the page one
// after the other and reports what each viewer window shows. Chromium runs
// headless and dumps the test page after its scripts ran. The pictures'
// names hold every character that means something to a URL, to HTML or to
// a script.
class TestAlbumBrowser : public QObject {
    Q_OBJECT

private slots:
    // Three rows: two templates with the pictures in their own folder and an images subfolder
    // Pics, and one with the pictures in the output folder itself and Move placed on.
    void pageWorksInABrowser_data();
    // Runs one row from the writing of the pictures to the checks on the browser's report.
    void pageWorksInABrowser();
};

namespace {

// Reports through the text of #out, as URI-encoded JSON. Each click opens
// its viewer in a window of its own, so that no link sees another's window.
const char* const kHarness = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"></head><body>
<iframe id="album" src="%1" width="1000" height="800"></iframe>
<pre id="out">pending</pre>
<script>
var report = {thumbnails: [], links: [], anchors: 0, pwned: false, stayed: false, text: ""};
function done() { document.getElementById("out").textContent = encodeURIComponent(JSON.stringify(report)); }
var frame = document.getElementById("album");
var started = false;
frame.onload = function () {
  // A link that replaced the album page loads the frame again.
  if (started) return;
  started = true;
  var page = frame.contentWindow, doc = frame.contentDocument;
  var albumUrl = page.location.href;
  var images = doc.querySelectorAll("img");
  for (var i = 0; i < images.length; i++)
    report.thumbnails.push({src: images[i].getAttribute("src"), width: images[i].naturalWidth});
  var opened = null, openedName = "", count = 0;
  var open = page.open;
  page.open = function (url, name, features) {
    count++;
    openedName = name;
    opened = open.call(page, url, name + "-" + count, features);
    return opened;
  };
  var links = Array.prototype.slice.call(doc.querySelectorAll("a"));
  report.anchors = links.length;
  var index = 0;
  function finish() {
    report.pwned = !!(window.pwned || page.pwned);
    report.stayed = frame.contentWindow.location.href === albumUrl && frame.contentDocument === doc;
    report.text = frame.contentDocument && frame.contentDocument.body ? frame.contentDocument.body.textContent : "";
    done();
  }
  function next() {
    if (index >= links.length) { finish(); return; }
    var link = links[index++];
    var label = link.querySelector("img") ? "thumbnail" : link.textContent;
    opened = null;
    openedName = "";
    link.click();
    var tries = 0;
    var poll = setInterval(function () {
      tries++;
      var entry = null;
      try {
        if (opened && opened.document && opened.document.readyState === "complete") {
          var picture = opened.document.getElementById("picture");
          if (picture && picture.complete && picture.getAttribute("src")) {
            entry = {label: label, name: openedName, page: opened.location.pathname, src: picture.getAttribute("src"),
                     width: picture.naturalWidth, height: picture.naturalHeight};
          }
        }
      } catch (e) {}
      if (!entry && tries > 200)
        entry = {label: label, name: openedName, page: "", src: "", width: 0, height: 0};
      if (entry) {
        clearInterval(poll);
        report.links.push(entry);
        if (opened) opened.close();
        next();
      }
    }, 25);
  }
  next();
};
</script></body></html>
)";

// Returns the first of three browser names found by findExecutable, or an empty string, which the
// test turns into a failure with an install hint.
QString chromium()
{
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// Names as users give their pictures, and names written to break a page.
// None holds a dot: a web copy's name ends at its picture's first dot.
const QStringList& pictureNames()
{
    // Built once on first call and shared by every data row. The names carry characters that mean
    // something to a URL (+ ; ? # %), to HTML (< > & quotes) or to a script (quotes), plus
    // accented and non-Latin text. The last three try to run script that sets pwned or writes
    // PWNED, which the report checks for.
    static const QStringList names = {
        QStringLiteral("Paris, France"),
        QStringLiteral("a+b = c"),
        QStringLiteral("semi;colon"),
        QStringLiteral("at 10:30"),
        QStringLiteral("why? *really*"),
        QStringLiteral("it's"),
        QStringLiteral("say \"cheese\""),
        QStringLiteral("#3 of 5"),
        QStringLiteral("100% %41 %zz"),
        QStringLiteral("fish & chips"),
        QStringLiteral("a <b> c"),
        QStringLiteral("Été à Nice"),
        QStringLiteral("日本の夏"),
        QStringLiteral("-leading dash"),
        QStringLiteral("p')|document['write']('PWNED')|('"),
        QStringLiteral("x');top['pwned']=1;('"),
        QStringLiteral("\"><img src=x onerror=top['pwned']=1>"),
    };
    return names;
}

QString decodedLink(const QString& link)
{
    // Undoes percent escapes in a src read from the page so that it compares with the plain name;
    // for example 100%25%20%2541 becomes 100% %41.
    return QUrl::fromPercentEncoding(link.toUtf8());
}

} // namespace

void TestAlbumBrowser::pageWorksInABrowser_data()
{
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QString>("imagesSub");
    // Empty: the pictures stand in the output folder itself.
    QTest::addColumn<QString>("picturesFolder");
    // True asks the generator to move the placed pictures, the low copies, to a Placed folder; the
    // third row expects a notice that each stayed.
    QTest::addColumn<bool>("movePlaced");
    QTest::newRow("Blank") << "Blank" << "Pics" << "pictures" << false;
    QTest::newRow("Gallery") << "Gallery" << "Pics" << "pictures" << false;
    // With imagesSub empty the page links the pictures by bare name, as the prefix built below
    // shows.
    QTest::newRow("Blank, pictures in the output folder, Move placed") << "Blank" << "" << "" << true;
}

void TestAlbumBrowser::pageWorksInABrowser()
{
    QFETCH(QString, templateName);
    QFETCH(QString, imagesSub);
    QFETCH(QString, picturesFolder);
    QFETCH(bool, movePlaced);
    const QString browser = chromium();
    QVERIFY2(!browser.isEmpty(), "Chromium is missing: scripts/install-deps.sh installs it");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("program"));
    // The generator needs the templates that the first start copies into the program folder.
    QVERIFY(AlbumFixture::installTemplates(program, AppPaths::installedDataFolder()));
    const QString site = dir.filePath(QStringLiteral("site"));
    // The folder the pictures and their copies are written to: the site folder itself when the row
    // gives no folder.
    const QString src = picturesFolder.isEmpty() ? site : dir.filePath(picturesFolder);
    const QStringList& names = pictureNames();
    QList<AlbumRow> rows;
    QList<QSize> mediumSizes;
    QList<QSize> highSizes;
    for (int i = 0; i < names.size(); ++i) {
        // The index seeds the picture's colours, so each picture is different and its copies have
        // real content.
        const QString low = AlbumFixture::webCopies(src, names.at(i), i);
        QVERIFY2(!low.isEmpty(), qPrintable(names.at(i)));
        rows.append({QStringLiteral("Title {Q}%1{Q}").arg(i), QStringLiteral("<i>Caption</i> %1").arg(i), low});
        // The sizes of the medium and high copies are read from the files, to be compared later
        // with what the viewer windows show.
        mediumSizes.append(QImageReader(QDir(src).filePath(names.at(i) + QStringLiteral("MR.jpg"))).size());
        highSizes.append(QImageReader(QDir(src).filePath(names.at(i) + QStringLiteral("HR.jpg"))).size());
        // The high copy must be wider than the medium one, or the size check below could not tell
        // the two links apart.
        QVERIFY2(mediumSizes.last().width() > 0 && highSizes.last().width() > mediumSizes.last().width(),
                 qPrintable(names.at(i)));
    }
    AlbumRequest request;
    request.rows = rows;
    request.pageName = QStringLiteral("album.html");
    request.imagesSub = imagesSub;
    request.outputFolder = site;
    request.templateFile = QDir(program).filePath(QStringLiteral("Templates/%1/Template.html").arg(templateName));
    request.movePlaced = movePlaced;
    const AlbumResult result = AlbumPageGenerator(program).generate(request);
    if (movePlaced) {
        // The low copies are the pictures themselves: they stay, and the window says so.
        QVERIFY(result.pageWritten);
        // One notice for each of the 17 names, as no low copy was moved.
        QCOMPARE(result.message().count(QStringLiteral("was not moved to the Placed folder")), names.size());
    } else {
        QVERIFY2(result.complete(), qPrintable(result.message()));
    }

    const QString harness = dir.filePath(QStringLiteral("check.html"));
    // check.html sits beside the site folder, so %1 is the album's path relative to it.
    QVERIFY(TestPictures::writeFile(harness, QString::fromLatin1(kHarness).arg(QStringLiteral("site/album.html")).toUtf8()));

    QProcess process;
    process.setProgram(browser);
    // --dump-dom prints the DOM once the page's scripts have run; --virtual-time-budget lets the
    // page's timers run in virtual time for up to 600000 ms; --allow-file-access-from-files lets
    // the page reach the framed album and the windows it opens; --disable-popup-blocking lets link
    // clicks open windows; the profile in the temporary folder keeps each run apart from the
    // others.
    process.setArguments({QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                          QStringLiteral("--user-data-dir=") + dir.filePath(QStringLiteral("profile")),
                          QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                          QStringLiteral("--disable-sync"), QStringLiteral("--no-first-run"), QStringLiteral("--disable-quic"),
                          QStringLiteral("--disable-breakpad"), QStringLiteral("--allow-file-access-from-files"),
                          QStringLiteral("--disable-popup-blocking"), QStringLiteral("--virtual-time-budget=600000"),
                          QStringLiteral("--dump-dom"), QUrl::fromLocalFile(harness).toString()});
    process.start();
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
    // A safety stop for a browser that hangs, not a speed check.
    QVERIFY2(process.waitForFinished(240000), "Chromium did not finish");
    const QString dom = QString::fromUtf8(process.readAllStandardOutput());
    const qsizetype begin = dom.indexOf(QStringLiteral("<pre id=\"out\">"));
    // The closing tag is searched for from begin, so an earlier pre element cannot end the slice.
    const qsizetype end = dom.indexOf(QStringLiteral("</pre>"), begin);
    QVERIFY2(begin >= 0 && end > begin, qPrintable(dom.left(2000) + process.readAllStandardError().right(2000)));
    // 14 is the length of <pre id="out">, so the slice is the element's text alone.
    const QString encoded = dom.mid(begin + 14, end - begin - 14);
    // pending is the element's starting text; it is still there if the page's script never called
    // done().
    QVERIFY2(encoded != QLatin1String("pending"), "the test page's script did not finish");
    // Two decodings: the percent escapes first, then the JSON text into an object; a report that
    // fails to parse gives an empty object, which fails the checks below.
    const QJsonObject report = QJsonDocument::fromJson(QUrl::fromPercentEncoding(encoded.toUtf8()).toUtf8()).object();

    // No name changed the page: no script of a name ran, the page stayed in
    // its frame, every picture has its three links and nothing more.
    QVERIFY(!report.value(QStringLiteral("pwned")).toBool());
    QVERIFY(report.value(QStringLiteral("stayed")).toBool());
    QVERIFY(!report.value(QStringLiteral("text")).toString().contains(QStringLiteral("PWNED")));
    // Three anchors per picture, the thumbnail and the Medium Resolution and High Resolution
    // links, so 51 for the 17 names.
    QCOMPARE(report.value(QStringLiteral("anchors")).toInt(), 3 * int(names.size()));

    // Pics/ in the first two rows, nothing in the third.
    const QString prefix = imagesSub.isEmpty() ? QString() : imagesSub + QStringLiteral("/");
    // Every thumbnail of the page loaded, in the album's order.
    QStringList thumbnails;
    for (const QJsonValue& image : report.value(QStringLiteral("thumbnails")).toArray()) {
        const QJsonObject each = image.toObject();
        const QString source = decodedLink(each.value(QStringLiteral("src")).toString());
        // Images other than the low copies, such as the template's own images, are skipped.
        if (!source.endsWith(QLatin1String("LR.jpg")))
            continue;
        // A naturalWidth of 0 means the browser did not load the image.
        QVERIFY2(each.value(QStringLiteral("width")).toInt() > 0, qPrintable(source + QStringLiteral(" did not load")));
        thumbnails.append(source);
    }
    QStringList expectedThumbnails;
    for (const QString& name : names)
        expectedThumbnails.append(prefix + name + QStringLiteral("LR.jpg"));
    QCOMPARE(thumbnails, expectedThumbnails);

    // Each picture's thumbnail and Medium Resolution link open the viewer
    // page on its medium version, its High Resolution link on its high one.
    const QJsonArray links = report.value(QStringLiteral("links")).toArray();
    // The page pushes one entry per click, in anchor order, so entry 3i+k is picture i's link k.
    QCOMPARE(links.size(), 3 * names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        struct Wanted {
            const char* label;
            const char* window;
            const char* ending;
            QSize size;
        };
        // The viewer's picture src ends in MR.JPG or HR.JPG in upper case, unlike the thumbnails'
        // LR.jpg; the comparison below is exact after decoding.
        const Wanted wanted[] = {{"thumbnail", "medium", "MR.JPG", mediumSizes.at(i)},
                                 {"Medium Resolution", "medium", "MR.JPG", mediumSizes.at(i)},
                                 {"High Resolution", "high", "HR.JPG", highSizes.at(i)}};
        for (qsizetype k = 0; k < 3; ++k) {
            const QJsonObject viewer = links.at(3 * i + k).toObject();
            const QString what = names.at(i) + QStringLiteral(": ") + QLatin1String(wanted[k].label);
            QVERIFY2(viewer.value(QStringLiteral("label")).toString() == QLatin1String(wanted[k].label), qPrintable(what));
            // The page records the name passed to window.open before adding its own count, so this
            // is the window name the album chose.
            QVERIFY2(viewer.value(QStringLiteral("name")).toString() == QLatin1String(wanted[k].window),
                     qPrintable(what + QStringLiteral(" opened no viewer window")));
            // The viewer page lives in the site folder wherever the pictures are kept.
            QVERIFY2(viewer.value(QStringLiteral("page")).toString().endsWith(QLatin1String("/site/view_image.html")),
                     qPrintable(what + QStringLiteral(": ") + viewer.value(QStringLiteral("page")).toString()));
            QCOMPARE(decodedLink(viewer.value(QStringLiteral("src")).toString()),
                     prefix + names.at(i) + QLatin1String(wanted[k].ending));
            // A width and height equal to those of the right copy show that the viewer loaded that
            // file rather than another picture.
            QVERIFY2(viewer.value(QStringLiteral("width")).toInt() == wanted[k].size.width()
                         && viewer.value(QStringLiteral("height")).toInt() == wanted[k].size.height(),
                     qPrintable(what + QStringLiteral(" showed no picture of its size")));
        }
    }
}

QTEST_GUILESS_MAIN(TestAlbumBrowser)
#include "tst_albumbrowser.moc"
