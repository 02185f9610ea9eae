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
// page in a frame, checks every thumbnail, clicks the first medium
// resolution link and reports what the viewer window shows. Chromium runs
// headless and dumps the test page after its scripts ran.
class TestAlbumBrowser : public QObject {
    Q_OBJECT

private slots:
    void pageWorksInABrowser_data();
    void pageWorksInABrowser();
};

namespace {

// Reports through the text of #out, as URI-encoded JSON.
const char* const kHarness = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"></head><body>
<iframe id="album" src="%1" width="1000" height="800"></iframe>
<pre id="out">pending</pre>
<script>
var report = {thumbnails: [], viewer: null, problem: ""};
function done() { document.getElementById("out").textContent = encodeURIComponent(JSON.stringify(report)); }
var frame = document.getElementById("album");
frame.onload = function () {
  var page = frame.contentWindow, doc = frame.contentDocument;
  var images = doc.querySelectorAll("img");
  for (var i = 0; i < images.length; i++)
    report.thumbnails.push({src: images[i].getAttribute("src"), width: images[i].naturalWidth});
  var opened = null, openedName = "";
  var open = page.open;
  page.open = function (url, name, features) { opened = open.call(page, url, name, features); openedName = name; return opened; };
  var links = doc.querySelectorAll("a"), medium = null;
  for (var j = 0; j < links.length; j++)
    if (links[j].textContent === "Medium Resolution") { medium = links[j]; break; }
  if (!medium) { report.problem = "no medium resolution link"; done(); return; }
  medium.click();
  var tries = 0;
  var poll = setInterval(function () {
    tries++;
    if (opened && opened.document && opened.document.readyState === "complete") {
      var picture = opened.document.getElementById("picture");
      if (picture && picture.complete && picture.getAttribute("src")) {
        clearInterval(poll);
        report.viewer = {name: openedName, page: opened.location.pathname, src: picture.getAttribute("src"),
                         width: picture.naturalWidth, height: picture.naturalHeight};
        done();
        return;
      }
    }
    if (tries > 400) { clearInterval(poll); report.problem = "the viewer window did not show a picture"; done(); }
  }, 25);
};
</script></body></html>
)";

QString chromium()
{
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

} // namespace

void TestAlbumBrowser::pageWorksInABrowser_data()
{
    QTest::addColumn<QString>("templateName");
    QTest::newRow("Blank") << "Blank";
    QTest::newRow("Gallery") << "Gallery";
}

void TestAlbumBrowser::pageWorksInABrowser()
{
    QFETCH(QString, templateName);
    const QString browser = chromium();
    QVERIFY2(!browser.isEmpty(), "Chromium is missing: scripts/install-deps.sh installs it");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("program"));
    QVERIFY(AlbumFixture::installTemplates(program, AppPaths::installedDataFolder()));
    const QString src = dir.filePath(QStringLiteral("pictures"));
    QList<AlbumRow> rows;
    const QStringList names = {QStringLiteral("Été à Nice"), QStringLiteral("harbour"), QStringLiteral("it's #3")};
    for (int i = 0; i < names.size(); ++i) {
        const QString low = AlbumFixture::webCopies(src, names.at(i), i);
        QVERIFY(!low.isEmpty());
        rows.append({QStringLiteral("Title {Q}%1{Q}").arg(i), QStringLiteral("<i>Caption</i> %1").arg(i), low});
    }
    AlbumRequest request;
    request.rows = rows;
    request.pageName = QStringLiteral("album.html");
    request.imagesSub = QStringLiteral("Pics");
    request.outputFolder = dir.filePath(QStringLiteral("site"));
    request.templateFile = QDir(program).filePath(QStringLiteral("Templates/%1/Template.html").arg(templateName));
    const AlbumResult result = AlbumPageGenerator(program).generate(request);
    QVERIFY2(result.complete(), qPrintable(result.message()));

    const QString harness = dir.filePath(QStringLiteral("check.html"));
    QVERIFY(TestPictures::writeFile(harness, QString::fromLatin1(kHarness).arg(QStringLiteral("site/album.html")).toUtf8()));

    QProcess process;
    process.setProgram(browser);
    process.setArguments({QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                          QStringLiteral("--user-data-dir=") + dir.filePath(QStringLiteral("profile")),
                          QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                          QStringLiteral("--disable-sync"), QStringLiteral("--no-first-run"), QStringLiteral("--disable-quic"),
                          QStringLiteral("--disable-breakpad"), QStringLiteral("--allow-file-access-from-files"),
                          QStringLiteral("--disable-popup-blocking"), QStringLiteral("--virtual-time-budget=20000"),
                          QStringLiteral("--dump-dom"), QUrl::fromLocalFile(harness).toString()});
    process.start();
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
    // A safety stop for a browser that hangs, not a speed check.
    QVERIFY2(process.waitForFinished(180000), "Chromium did not finish");
    const QString dom = QString::fromUtf8(process.readAllStandardOutput());
    const qsizetype begin = dom.indexOf(QStringLiteral("<pre id=\"out\">"));
    const qsizetype end = dom.indexOf(QStringLiteral("</pre>"), begin);
    QVERIFY2(begin >= 0 && end > begin, qPrintable(dom.left(2000) + process.readAllStandardError().right(2000)));
    const QString encoded = dom.mid(begin + 14, end - begin - 14);
    QVERIFY2(encoded != QLatin1String("pending"), "the test page's script did not finish");
    const QJsonObject report = QJsonDocument::fromJson(QUrl::fromPercentEncoding(encoded.toUtf8()).toUtf8()).object();
    QVERIFY2(report.value(QStringLiteral("problem")).toString().isEmpty(),
             qPrintable(report.value(QStringLiteral("problem")).toString()));

    // Every thumbnail of the page loaded.
    QStringList thumbnails;
    for (const QJsonValue& image : report.value(QStringLiteral("thumbnails")).toArray()) {
        const QJsonObject each = image.toObject();
        const QString source = each.value(QStringLiteral("src")).toString();
        if (!source.startsWith(QLatin1String("Pics/")))
            continue;
        QVERIFY2(each.value(QStringLiteral("width")).toInt() > 0, qPrintable(source + QStringLiteral(" did not load")));
        thumbnails.append(source);
    }
    QCOMPARE(thumbnails.size(), names.size());
    QCOMPARE(thumbnails.at(0), QStringLiteral("Pics/%C3%89t%C3%A9%20%C3%A0%20NiceLR.jpg"));

    // The first medium link opened the viewer page on the medium picture.
    const QJsonObject viewer = report.value(QStringLiteral("viewer")).toObject();
    QCOMPARE(viewer.value(QStringLiteral("name")).toString(), QStringLiteral("medium"));
    QVERIFY2(viewer.value(QStringLiteral("page")).toString().endsWith(QLatin1String("/site/view_image.html")),
             qPrintable(viewer.value(QStringLiteral("page")).toString()));
    QCOMPARE(viewer.value(QStringLiteral("src")).toString(), QStringLiteral("Pics/%C3%89t%C3%A9%20%C3%A0%20NiceMR.JPG"));
    const QSize medium = QImageReader(QDir(src).filePath(QStringLiteral("Été à NiceMR.jpg"))).size();
    QVERIFY(medium.width() > 0);
    QCOMPARE(viewer.value(QStringLiteral("width")).toInt(), medium.width());
    QCOMPARE(viewer.value(QStringLiteral("height")).toInt(), medium.height());
}

QTEST_GUILESS_MAIN(TestAlbumBrowser)
#include "tst_albumbrowser.moc"
