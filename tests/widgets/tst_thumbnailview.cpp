#include "core/thumbnails/ThumbnailCache.h"
#include "support/SpecialFiles.h"
#include "support/TestPictures.h"
#include "widgets/ThumbnailView.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Flavour = ThumbnailCache::Flavour;

QImage plain(QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// The colour in the middle of the picture.
QRgb middle(const QImage& picture)
{
    return picture.pixel(picture.width() / 2, picture.height() / 2);
}

QString fakePath(int row)
{
    return QStringLiteral("/nowhere/pic%1.jpg").arg(row, 5, 10, QLatin1Char('0'));
}

int rowOfFakePath(const QString& path)
{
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
    void tenThousandFilesOpenAtOnceSeenRowsFirst();
    void droppedThumbnailIsMadeAgainWhenPainted();
    void textLinesMakeItemsTaller();

private:
    QString writePicture(const QString& name, QColor colour, QSize size = QSize(640, 480));

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_cacheRoot;
};

void TestThumbnailView::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_cacheRoot = m_dir->filePath(QStringLiteral("cache/thumbnails"));
}

QString TestThumbnailView::writePicture(const QString& name, QColor colour, QSize size)
{
    const QString path = m_dir->filePath(name);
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
    QCOMPARE(cache.cacheFile(path, Flavour::Normal), QStringLiteral("/c/thumbnails/normal/") + fileName);
    QCOMPARE(cache.cacheFile(path, Flavour::Large), QStringLiteral("/c/thumbnails/large/") + fileName);
}

void TestThumbnailView::flavourForSize_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<Flavour>("flavour");
    QTest::newRow("100") << 100 << Flavour::Normal;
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
    QCOMPARE(made.image.size(), QSize(128, 96));
    QCOMPARE(made.fileSize, QFileInfo(picture).size());

    const QString stored = cache.cacheFile(picture, Flavour::Normal);
    const QImage png(stored, "PNG");
    QCOMPARE(png.size(), QSize(128, 96));
    QCOMPARE(png.text(QStringLiteral("Thumb::URI")), ThumbnailCache::uriOf(picture));
    QCOMPARE(png.text(QStringLiteral("Thumb::MTime")),
             QString::number(QFileInfo(picture).lastModified().toSecsSinceEpoch()));
    QCOMPARE(png.text(QStringLiteral("Thumb::Size")), QString::number(QFileInfo(picture).size()));
    QCOMPARE(QFile::permissions(stored) & 0x0077, QFileDevice::Permissions());   // the user's only
    // No temporary file is left beside it.
    QCOMPARE(QDir(QFileInfo(stored).absolutePath()).entryList(QDir::Files).size(), 1);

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
    const QDateTime later = QDateTime::currentDateTime().addSecs(3600);
    QVERIFY(file.setFileTime(later, QFileDevice::FileModificationTime));
    file.close();

    const ThumbnailCache::Result made = cache.thumbnail(picture, Flavour::Normal);
    QVERIFY(!made.fromCache);
    QVERIFY(TestPictures::near(middle(made.image), qRgb(0, 0, 255)));
    const QImage png(cache.cacheFile(picture, Flavour::Normal), "PNG");
    QCOMPARE(png.text(QStringLiteral("Thumb::MTime")), QString::number(later.toSecsSinceEpoch()));
    QVERIFY(cache.thumbnail(picture, Flavour::Normal).fromCache);
}

void TestThumbnailView::storedThumbnailOfAnotherProgram_data()
{
    QTest::addColumn<int>("mtimeShift");
    QTest::addColumn<bool>("otherUri");
    QTest::addColumn<bool>("withSize");
    QTest::addColumn<bool>("used");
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
    QVERIFY(TestPictures::near(middle(result.image), used ? qRgb(0, 255, 0) : qRgb(255, 0, 0)));
}

void TestThumbnailView::unreadablePictureFails_data()
{
    QTest::addColumn<QString>("kind");     // what lies at the path
    QTest::addColumn<QString>("reason");   // a part of the error
    QTest::newRow("not a picture") << "file" << QString();
    QTest::newRow("missing") << "nothing" << QString();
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
    QVERIFY(!QFileInfo::exists(cache.cacheFile(path, Flavour::Normal)));
}

void TestThumbnailView::fillLoadsEveryThumbnailAndSelects()
{
    const QStringList files = {writePicture(QStringLiteral("a.jpg"), Qt::red),
                               m_dir->filePath(QStringLiteral("missing.jpg")),
                               writePicture(QStringLiteral("c.jpg"), Qt::blue, QSize(300, 600))};
    ThumbnailView view;
    view.thumbnails().loader().setCache(ThumbnailCache(m_cacheRoot));
    view.setThumbWidth(100);
    view.setThumbHeight(60);
    view.resize(500, 300);
    view.show();
    QSignalSpy loaded(&view, &ThumbnailView::allThumbsLoaded);
    QSignalSpy selected(&view, &ThumbnailView::thumbSelectionChanged);
    view.FillFromStrings(files);
    QVERIFY(loaded.wait());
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
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.last().at(0).toString(), QStringLiteral("c.jpg"));

    // A click selects too.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(0)).center());
    QCOMPARE(view.SelectedThumbName(), QStringLiteral("a.jpg"));
}

// Filling never waits for a thumbnail; the rows on screen are made before
// all others, also after a scroll.
void TestThumbnailView::tenThousandFilesOpenAtOnceSeenRowsFirst()
{
    constexpr int kCount = 10000;
    QStringList files;
    for (int row = 0; row < kCount; ++row)
        files << fakePath(row);

    // What the maker uses outlives the view, whose loader waits for its
    // worker; the worker is let go before that, also when a check fails.
    QSemaphore gate;
    QMutex mutex;
    QList<int> order;
    ThumbnailView view;
    const auto letWorkerGo = qScopeGuard([&gate] { gate.release(kCount * 2); });
    view.resize(600, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    ThumbnailLoader& loader = view.thumbnails().loader();
    loader.setMaxThreads(1);
    loader.setMaker([&](const QString& path) {
        {
            const QMutexLocker lock(&mutex);
            order << rowOfFakePath(path);
        }
        gate.acquire();
        return ThumbnailCache::Result{plain(QSize(128, 85), Qt::gray), false, 1000, {}};
    });
    const auto made = [&] {
        const QMutexLocker lock(&mutex);
        return order;
    };
    QSignalSpy loaded(&view, &ThumbnailView::allThumbsLoaded);

    view.FillFromStrings(files);
    // Back at once, every row there, nothing made yet: the only worker is
    // held at its first thumbnail.
    QCOMPARE(view.thumbnails().rowCount(), kCount);
    QCOMPARE(loader.madeCount(), 0);
    QTRY_COMPARE(made().size(), 1);

    view.scrollTo(view.thumbnails().index(5000), QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
    const int first = view.thumbnails().seenFirst();
    const int last = view.thumbnails().seenLast();
    QVERIFY(first <= 5000 && 5000 <= last);
    QVERIFY(view.viewport()->rect().intersects(view.visualRect(view.thumbnails().index(first))));
    QVERIFY(view.viewport()->rect().intersects(view.visualRect(view.thumbnails().index(last))));
    const int seen = last - first + 1;
    QVERIFY(seen > 1 && seen < 200);

    gate.release(seen + 1);
    QTRY_COMPARE(made().size(), seen + 2);
    const QList<int> next = made().mid(1, seen);
    for (int i = 0; i < seen; ++i)
        QCOMPARE(next.at(i), first + i);
    // Then the rest, from the top.
    QCOMPARE(made().at(seen + 1), 1);

    gate.release(kCount);
    QVERIFY(loaded.wait(120000));
    QCOMPARE(loader.madeCount(), kCount);
}

// Thumbnails beyond the memory budget are dropped; one that is asked for
// again (as painting does) is made again.
void TestThumbnailView::droppedThumbnailIsMadeAgainWhenPainted()
{
    QStringList files;
    for (int row = 0; row < 30; ++row)
        files << fakePath(row);
    // Not shown: nothing but the test asks for thumbnails.
    ThumbnailView view;
    QAtomicInt calls;
    view.thumbnails().loader().setMaker([&calls](const QString&) {
        ++calls;
        return ThumbnailCache::Result{plain(QSize(128, 85), Qt::gray), true, 1000, {}};
    });
    // Room for about four thumbnails only.
    view.thumbnails().setMemoryBudget(4 * 128 * 77 * 4);
    QSignalSpy loaded(&view, &ThumbnailView::allThumbsLoaded);
    view.FillFromStrings(files);
    QVERIFY(loaded.wait());
    QCOMPARE(calls.loadRelaxed(), 30);
    ThumbnailModel& model = view.thumbnails();
    QVERIFY(model.thumbnailsInMemory() <= 4);

    int dropped = -1;
    for (int row = 0; row < 30 && dropped < 0; ++row)
        if (model.index(row).data(Qt::DecorationRole).isNull())
            dropped = row;
    QVERIFY(dropped >= 0);
    QCOMPARE(model.index(dropped).data(ThumbnailModel::StateRole).toInt(), int(ThumbnailModel::State::Made));
    QTRY_VERIFY(!model.index(dropped).data(Qt::DecorationRole).isNull());
    QCOMPARE(calls.loadRelaxed(), 31);
    QCOMPARE(loaded.count(), 1);
}

void TestThumbnailView::textLinesMakeItemsTaller()
{
    ThumbnailView view;
    view.setThumbWidth(128);
    view.setThumbHeight(77);
    view.setThumbShowName(false);
    view.FillFromStrings({fakePath(0)});
    const QSize bare = view.delegate().itemSize();
    QCOMPARE(bare.width(), 128 + 2 * ThumbnailDelegate::kPadding);

    QFont big(QStringLiteral("Arial"), 20);
    view.setThumbCaptionFont(big);
    view.setThumbShowCaption(true);
    view.setThumbShowSize(true);
    view.FillFromStrings({fakePath(0)});
    const QSize withLines = view.delegate().itemSize();
    QCOMPARE(withLines.width(), bare.width());
    QVERIFY(withLines.height() >= bare.height() + QFontMetrics(big).height() + QFontMetrics(view.font()).height());
    QCOMPARE(view.sizeHintForIndex(view.thumbnails().index(0)), withLines);
}

QTEST_MAIN(TestThumbnailView)
#include "tst_thumbnailview.moc"
