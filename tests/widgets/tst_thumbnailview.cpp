/*
 * Tests ThumbnailCache and ThumbnailView. The cache tests cover cache file names, the flavour
 * chosen for a size, storing made thumbnails as PNGs tagged with Thumb::URI, Thumb::MTime and
 * Thumb::Size, reusing or remaking stored entries, and failure on unreadable input. The view tests
 * cover filling the model, making thumbnails only for the rows on screen and around them, dropping
 * thumbnails beyond a memory budget, and item sizes. init gives each test a fresh temporary
 * directory that holds both the pictures and the cache root. Most view tests replace the loader's
 * maker with CountingMaker, so no files are read and each requested row is recorded.
 */
#include "core/thumbnails/ThumbnailCache.h"
#include "support/SpecialFiles.h"
#include "support/TestPictures.h"
#include "widgets/ThumbnailView.h"
#include "support/Patience.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Flavour = ThumbnailCache::Flavour;

// A single-colour picture, used both as a source to encode and as a hand-made stored thumbnail.
QImage plain(QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// The colour in the middle of the picture.
QRgb middle(const QImage& picture)
{
    // The middle pixel is read so that blurring at the edges from JPEG encoding or scaling does
    // not matter.
    return picture.pixel(picture.width() / 2, picture.height() / 2);
}

QString fakePath(int row)
{
    // The row is zero-padded to five digits, e.g. 42 gives "/nowhere/pic00042.jpg"; these paths do
    // not exist and are only fed to a replaced maker.
    return QStringLiteral("/nowhere/pic%1.jpg").arg(row, 5, 10, QLatin1Char('0'));
}

int rowOfFakePath(const QString& path)
{
    // "/nowhere/pic" is 12 characters, so mid(12, 5) takes the five digits:
    // "/nowhere/pic00042.jpg" gives "00042", which is 42; only rows below 100000 round-trip.
    return path.mid(12, 5).toInt();
}

} // namespace

class TestThumbnailView : public QObject {
    Q_OBJECT

private slots:
    void init();

    void cacheNames_data();
    void cacheNames();
    void flavourForSize_data();
    void flavourForSize();
    void madeThumbnailIsStored();
    void staleEntryIsRemade();
    void storedThumbnailOfAnotherProgram_data();
    void storedThumbnailOfAnotherProgram();
    void unreadablePictureFails_data();
    void unreadablePictureFails();

    void fillLoadsEveryThumbnailAndSelects();
    void tenThousandFilesMakeOnlyRowsOnScreenAndAround();
    void droppedThumbnailIsMadeAgainWhenScrolledBack();
    void textLinesMakeItemsTaller();

private:
    QString writePicture(const QString& name, QColor colour, QSize size = QSize(640, 480));

    // Replaced in init before every test, so the previous directory and everything cached in it go
    // away and each test starts empty.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_cacheRoot;
};

void TestThumbnailView::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The cache root is only named here; the stored-file checks show the cache making its own
    // subfolders when it writes.
    m_cacheRoot = m_dir->filePath(QStringLiteral("cache/thumbnails"));
}

QString TestThumbnailView::writePicture(const QString& name, QColor colour, QSize size)
{
    const QString path = m_dir->filePath(name);
    // An empty path on a write failure makes the caller's later checks fail instead of testing a
    // stale file.
    if (!TestPictures::writeFile(path, TestPictures::jpegBytes(plain(size, colour))))
        return {};
    return path;
}

void TestThumbnailView::cacheNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("fileName");
    // The example of the thumbnail standard.
    QTest::newRow("plain") << "/home/jens/photos/me.png" << "file:///home/jens/photos/me.png"
                           << "c6ee772d9e49320e97ec29a7eb5b1697.png";
    // The space becomes %20 and the accented letter its UTF-8 bytes in the URI, and the file name
    // is computed from that URI, not from the path.
    QTest::newRow("space and accent") << QStringLiteral("/tmp/a b/\u00e9.jpg")
                                      << "file:///tmp/a%20b/%C3%A9.jpg"
                                      << "1fcac21d31454d3d9dddf7e1b5ad339f.png";
}

void TestThumbnailView::cacheNames()
{
    QFETCH(QString, path);
    QFETCH(QString, uri);
    QFETCH(QString, fileName);
    QCOMPARE(ThumbnailCache::uriOf(path), uri);
    QCOMPARE(ThumbnailCache::fileNameOf(uri), fileName);
    const ThumbnailCache cache(QStringLiteral("/c/thumbnails"));
    // The cache file is the root, then a folder named after the flavour, then the name made from
    // the URI.
    QCOMPARE(cache.cacheFile(path, Flavour::Normal), QStringLiteral("/c/thumbnails/normal/") + fileName);
    QCOMPARE(cache.cacheFile(path, Flavour::Large), QStringLiteral("/c/thumbnails/large/") + fileName);
}

void TestThumbnailView::flavourForSize_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<Flavour>("flavour");
    QTest::newRow("100") << 100 << Flavour::Normal;
    // 128 is the last size that is still Normal and 129 the first Large; larger sizes step up to
    // XLarge and XXLarge.
    QTest::newRow("128") << 128 << Flavour::Normal;
    QTest::newRow("129") << 129 << Flavour::Large;
    QTest::newRow("256") << 256 << Flavour::Large;
    QTest::newRow("300") << 300 << Flavour::XLarge;
    QTest::newRow("999") << 999 << Flavour::XXLarge;
}

void TestThumbnailView::flavourForSize()
{
    QFETCH(int, pixels);
    QFETCH(Flavour, flavour);
    QCOMPARE(ThumbnailCache::flavourFor(pixels), flavour);
}

void TestThumbnailView::madeThumbnailIsStored()
{
    const QString picture = writePicture(QStringLiteral("red.jpg"), Qt::red);
    const ThumbnailCache cache(m_cacheRoot);
    const ThumbnailCache::Result made = cache.thumbnail(picture, Flavour::Normal);
    QVERIFY2(!made.image.isNull(), qPrintable(made.error));
    QVERIFY(!made.fromCache);
    // A 640x480 picture fitted into 128 pixels is scaled by 128/640 = 0.2, giving 128x96.
    QCOMPARE(made.image.size(), QSize(128, 96));
    // fileSize is the size of the source picture, not of the thumbnail.
    QCOMPARE(made.fileSize, QFileInfo(picture).size());

    const QString stored = cache.cacheFile(picture, Flavour::Normal);
    const QImage png(stored, "PNG");
    QCOMPARE(png.size(), QSize(128, 96));
    // The text chunks record what the thumbnail was made from, so later calls can tell whether it
    // is still current.
    QCOMPARE(png.text(QStringLiteral("Thumb::URI")), ThumbnailCache::uriOf(picture));
    QCOMPARE(png.text(QStringLiteral("Thumb::MTime")),
             QString::number(QFileInfo(picture).lastModified().toSecsSinceEpoch()));
    QCOMPARE(png.text(QStringLiteral("Thumb::Size")), QString::number(QFileInfo(picture).size()));
    // 0x0077 covers every group and other permission bit, so none of them may be set.
    QCOMPARE(QFile::permissions(stored) & 0x0077, QFileDevice::Permissions());   // the user's only
    // No temporary file is left beside it.
    QCOMPARE(QDir(QFileInfo(stored).absolutePath()).entryList(QDir::Files).size(), 1);

    // The second call finds the matching stored PNG and reports fromCache.
    const ThumbnailCache::Result again = cache.thumbnail(picture, Flavour::Normal);
    QVERIFY(again.fromCache);
    QCOMPARE(again.image.size(), QSize(128, 96));
}

void TestThumbnailView::staleEntryIsRemade()
{
    const QString picture = writePicture(QStringLiteral("photo.jpg"), Qt::red);
    const ThumbnailCache cache(m_cacheRoot);
    QVERIFY(!cache.thumbnail(picture, Flavour::Normal).image.isNull());

    // Another program changes the picture: new content, a later time.
    QVERIFY(TestPictures::writeFile(picture, TestPictures::jpegBytes(plain(QSize(640, 480), Qt::blue))));
    QFile file(picture);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // An hour ahead makes MTime certain to differ at whole-second precision; the rewrite alone
    // could land within the same second.
    const QDateTime later = QDateTime::currentDateTime().addSecs(3600);
    QVERIFY(file.setFileTime(later, QFileDevice::FileModificationTime));
    file.close();

    const ThumbnailCache::Result made = cache.thumbnail(picture, Flavour::Normal);
    QVERIFY(!made.fromCache);
    // A blue middle proves the new content was decoded rather than the old red thumbnail returned.
    QVERIFY(TestPictures::near(middle(made.image), qRgb(0, 0, 255)));
    const QImage png(cache.cacheFile(picture, Flavour::Normal), "PNG");
    QCOMPARE(png.text(QStringLiteral("Thumb::MTime")), QString::number(later.toSecsSinceEpoch()));
    // The remade entry now matches and is reused.
    QVERIFY(cache.thumbnail(picture, Flavour::Normal).fromCache);
}

void TestThumbnailView::storedThumbnailOfAnotherProgram_data()
{
    QTest::addColumn<int>("mtimeShift");
    QTest::addColumn<bool>("otherUri");
    QTest::addColumn<bool>("withSize");
    QTest::addColumn<bool>("used");
    // URI and MTime must match the picture for the stored file to be used, while Thumb::Size is
    // optional; an older time or another URI makes the picture get decoded instead.
    QTest::newRow("matching, no size") << 0 << false << false << true;
    QTest::newRow("matching with size") << 0 << false << true << true;
    QTest::newRow("older time") << -10 << false << false << false;
    QTest::newRow("other uri") << 0 << true << false << false;
}

// A file manager made the thumbnail before: it is shown as it is, and the
// picture (red) is not decoded (the stored thumbnail is green).
void TestThumbnailView::storedThumbnailOfAnotherProgram()
{
    QFETCH(int, mtimeShift);
    QFETCH(bool, otherUri);
    QFETCH(bool, withSize);
    QFETCH(bool, used);
    const QString picture = writePicture(QStringLiteral("shared.jpg"), Qt::red);
    const ThumbnailCache cache(m_cacheRoot);
    const QString stored = cache.cacheFile(picture, Flavour::Normal);
    QVERIFY(QDir().mkpath(QFileInfo(stored).absolutePath()));

    // Green and already 128x96, so the middle colour shows which image came back.
    QImage foreign = plain(QSize(128, 96), Qt::green);
    const QFileInfo info(picture);
    foreign.setText(QStringLiteral("Thumb::URI"),
                    otherUri ? QStringLiteral("file:///elsewhere.jpg") : ThumbnailCache::uriOf(picture));
    foreign.setText(QStringLiteral("Thumb::MTime"),
                    QString::number(info.lastModified().toSecsSinceEpoch() + mtimeShift));
    if (withSize)
        foreign.setText(QStringLiteral("Thumb::Size"), QString::number(info.size()));
    QVERIFY(foreign.save(stored, "PNG"));

    const ThumbnailCache::Result result = cache.thumbnail(picture, Flavour::Normal);
    QCOMPARE(result.fromCache, used);
    // When the stored file is rejected, a red middle shows that the picture itself was decoded.
    QVERIFY(TestPictures::near(middle(result.image), used ? qRgb(0, 255, 0) : qRgb(255, 0, 0)));
}

void TestThumbnailView::unreadablePictureFails_data()
{
    QTest::addColumn<QString>("kind");     // what lies at the path
    QTest::addColumn<QString>("reason");   // a part of the error
    // Rows without a reason only ask for some error text.
    QTest::newRow("not a picture") << "file" << QString();
    QTest::newRow("missing") << "nothing" << QString();
    // 64 << 30 bytes is 64 GiB, which the error must report as too large.
    QTest::newRow("far larger than memory") << "sparse" << "too large";
}

void TestThumbnailView::unreadablePictureFails()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = m_dir->filePath(QStringLiteral("broken.jpg"));
    if (kind == QLatin1String("file"))
        QVERIFY(TestPictures::writeFile(path, QByteArray("no picture in here")));
    else if (kind == QLatin1String("sparse"))
        QVERIFY(makeSparseJpeg(path, qint64(64) << 30));
    const ThumbnailCache cache(m_cacheRoot);
    const ThumbnailCache::Result result = cache.thumbnail(path, Flavour::Normal);
    QVERIFY(result.image.isNull());
    QVERIFY(!result.error.isEmpty());
    QVERIFY2(result.error.contains(reason), qPrintable(result.error));
    // A failure must leave no cache file behind.
    QVERIFY(!QFileInfo::exists(cache.cacheFile(path, Flavour::Normal)));
}

void TestThumbnailView::fillLoadsEveryThumbnailAndSelects()
{
    // The middle path is never written, so its row must end up Failed while the others are Made.
    const QStringList files = {writePicture(QStringLiteral("a.jpg"), Qt::red),
                               m_dir->filePath(QStringLiteral("missing.jpg")),
                               writePicture(QStringLiteral("c.jpg"), Qt::blue, QSize(300, 600))};
    ThumbnailView view;
    // The cache root points into the test directory, so cache files are written only there.
    view.thumbnails().loader().setCache(ThumbnailCache(m_cacheRoot));
    view.setThumbWidth(100);
    view.setThumbHeight(60);
    view.resize(500, 300);
    view.show();
    QSignalSpy loaded(&view, &ThumbnailView::allThumbsLoaded);
    QSignalSpy selected(&view, &ThumbnailView::thumbSelectionChanged);
    view.FillFromStrings(files);
    // Making runs on another thread; allThumbsLoaded comes once for the whole fill, even though
    // one row failed.
    QVERIFY(loaded.wait(Patience::kOtherThreadMs));
    QCOMPARE(loaded.count(), 1);

    ThumbnailModel& model = view.thumbnails();
    QCOMPARE(model.rowCount(), 3);
    const auto state = [&model](int row) {
        return ThumbnailModel::State(model.index(row).data(ThumbnailModel::StateRole).toInt());
    };
    QCOMPARE(state(0), ThumbnailModel::State::Made);
    QCOMPARE(state(1), ThumbnailModel::State::Failed);
    QCOMPARE(state(2), ThumbnailModel::State::Made);
    // Fitted into the box of 100 x 60.
    QCOMPARE(model.index(0).data(Qt::DecorationRole).value<QImage>().size(), QSize(80, 60));
    QCOMPARE(model.index(2).data(Qt::DecorationRole).value<QImage>().size(), QSize(30, 60));
    QCOMPARE(model.index(2).data(Qt::DisplayRole).toString(), QStringLiteral("c.jpg"));
    QVERIFY(!model.index(2).data(ThumbnailModel::SizeTextRole).toString().isEmpty());

    QCOMPARE(view.SelectedThumbName(), QString());
    view.selectRow(2);
    QCOMPARE(view.SelectedThumbName(), QStringLiteral("c.jpg"));
    // One change of selection emits one signal, which carries the file name.
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.last().at(0).toString(), QStringLiteral("c.jpg"));

    // A click selects too.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(0)).center());
    QCOMPARE(view.SelectedThumbName(), QStringLiteral("a.jpg"));
}

namespace {

// A maker that notes the rows it is asked for; it outlives the view.
struct CountingMaker {
    // The maker runs on the loader thread while the test reads rows, so both sides lock this
    // mutex.
    QMutex mutex;
    QList<int> rows;

    ThumbnailLoader::Maker maker()
    {
        return [this](const QString& path) {
            {
                const QMutexLocker lock(&mutex);
                rows << rowOfFakePath(path);
            }
            // Every row gets the same grey picture and no error, without any file being read.
            return ThumbnailCache::Result{plain(QSize(128, 85), Qt::gray), false, 1000, {}};
        };
    }
    QList<int> made()
    {
        const QMutexLocker lock(&mutex);
        return rows;
    }
};

QList<int> sorted(QList<int> rows)
{
    // Rows are sorted because the order in which the loader asks is not fixed.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<int> range(int first, int last)
{
    QList<int> rows;
    // Both ends are included: range(0, 3) gives 0, 1, 2, 3.
    for (int row = first; row <= last; ++row)
        rows << row;
    return rows;
}

} // namespace

// Filling never waits for a thumbnail; only the rows on screen and a few
// screens around them are made, again after a scroll, each row once.
void TestThumbnailView::tenThousandFilesMakeOnlyRowsOnScreenAndAround()
{
    constexpr int kCount = 10000;
    QStringList files;
    for (int row = 0; row < kCount; ++row)
        files << fakePath(row);
    CountingMaker counting;
    ThumbnailView view;
    view.resize(600, 400);
    view.show();
    // Waiting for exposure gives the viewport real geometry, so seenFirst and seenLast describe
    // visible rows.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    ThumbnailModel& model = view.thumbnails();
    model.loader().setMaker(counting.maker());
    QSignalSpy loaded(&view, &ThumbnailView::allThumbsLoaded);

    view.FillFromStrings(files);
    // All rows exist as soon as filling returns, before any thumbnail is made.
    QCOMPARE(model.rowCount(), kCount);
    QVERIFY(loaded.wait(Patience::kOtherThreadMs));
    QVERIFY(view.allLoaded());
    const int seen = model.seenLast() - model.seenFirst() + 1;
    QCOMPARE(model.seenFirst(), 0);
    QVERIFY(seen > 1 && seen < 200);
    // At the top nothing lies above, so two screens below are made as well: with 12 rows on
    // screen, seenLast 11 gives rows 0 to 35, each once.
    QCOMPARE(sorted(counting.made()), range(0, model.seenLast() + 2 * seen));
    QVERIFY(!model.index(model.seenLast()).data(Qt::DecorationRole).isNull());
    // A row far below is not made.
    QCOMPARE(model.index(5000).data(ThumbnailModel::StateRole).toInt(), int(ThumbnailModel::State::Waiting));

    view.scrollTo(model.index(5000), QAbstractItemView::PositionAtTop);
    QVERIFY(loaded.wait(Patience::kOtherThreadMs));
    const int first = model.seenFirst();
    const int last = model.seenLast();
    QVERIFY(first <= 5000 && 5000 <= last);
    QVERIFY(view.viewport()->rect().intersects(view.visualRect(model.index(first))));
    QVERIFY(view.viewport()->rect().intersects(view.visualRect(model.index(last))));
    // The first screens stay as they were, and the new range adds two screens above and below the
    // visible rows; e.g. first 5000 and last 5011 add rows 4976 to 5035, with no row made twice.
    QCOMPARE(sorted(counting.made()),
             range(0, seen * 3 - 1) + range(first - 2 * (last - first + 1), last + 2 * (last - first + 1)));
    QVERIFY(!model.index(5000).data(Qt::DecorationRole).isNull());
    // Each fill or scroll ends in exactly one allThumbsLoaded.
    QCOMPARE(loaded.count(), 2);
}

// Thumbnails beyond the memory budget are dropped; one scrolled back to is
// made again (from the thumbnail cache in the program).
void TestThumbnailView::droppedThumbnailIsMadeAgainWhenScrolledBack()
{
    QStringList files;
    for (int row = 0; row < 3000; ++row)
        files << fakePath(row);
    CountingMaker counting;
    ThumbnailView view;
    view.resize(600, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    ThumbnailModel& model = view.thumbnails();
    model.loader().setMaker(counting.maker());
    // Room for about four thumbnails only: what the screen shows and the
    // rows around it are kept all the same.
    model.setMemoryBudget(4 * 128 * 77 * 4);
    QSignalSpy loaded(&view, &ThumbnailView::allThumbsLoaded);
    view.FillFromStrings(files);
    QVERIFY(loaded.wait(Patience::kOtherThreadMs));
    // Far enough for the rows of the first screens to be dropped.
    for (const int row : {1000, 2000}) {
        view.scrollTo(model.index(row), QAbstractItemView::PositionAtTop);
        QVERIFY(loaded.wait(Patience::kOtherThreadMs));
    }
    const int wanted = model.loader().wantedLast() - model.loader().wantedFirst() + 1;
    // Although the budget is smaller, the wanted rows are still kept, and memory stays within
    // twice that many thumbnails.
    QVERIFY(model.thumbnailsInMemory() <= 2 * wanted);
    QVERIFY(model.index(0).data(Qt::DecorationRole).isNull());
    // Row 0 was dropped after having been made exactly once.
    QCOMPARE(counting.made().count(0), 1);

    view.scrollToTop();
    // The retry polls until the loader thread has made row 0 again, which is its second call to
    // the maker.
    QTRY_VERIFY_WITH_TIMEOUT(!model.index(0).data(Qt::DecorationRole).isNull(), Patience::kOtherThreadMs);
    QCOMPARE(counting.made().count(0), 2);
    QCOMPARE(model.index(0).data(ThumbnailModel::StateRole).toInt(), int(ThumbnailModel::State::Made));
}

void TestThumbnailView::textLinesMakeItemsTaller()
{
    ThumbnailView view;
    view.setThumbWidth(128);
    view.setThumbHeight(77);
    view.setThumbShowName(false);
    view.FillFromStrings({fakePath(0)});
    // With no text lines the width is the thumbnail width plus padding on each side.
    const QSize bare = view.delegate().itemSize();
    QCOMPARE(bare.width(), 128 + 2 * ThumbnailDelegate::kPadding);

    QFont big(QStringLiteral("Arial"), 20);
    view.setThumbCaptionFont(big);
    view.setThumbShowCaption(true);
    view.setThumbShowSize(true);
    // The view is filled again after the text settings change, and only then is the size measured.
    view.FillFromStrings({fakePath(0)});
    const QSize withLines = view.delegate().itemSize();
    QCOMPARE(withLines.width(), bare.width());
    // Showing the caption and the size must add at least one line in the big caption font and one
    // in the view's own font.
    QVERIFY(withLines.height() >= bare.height() + QFontMetrics(big).height() + QFontMetrics(view.font()).height());
    // The view's size hint for a row is the delegate's item size.
    QCOMPARE(view.sizeHintForIndex(view.thumbnails().index(0)), withLines);
}

QTEST_MAIN(TestThumbnailView)
#include "tst_thumbnailview.moc"
