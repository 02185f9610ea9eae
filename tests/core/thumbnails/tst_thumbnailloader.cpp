/*
 * Tests ThumbnailLoader, which makes thumbnails on worker threads for the rows a view shows and
 * for rows around them, and the progressive JPEG check in ThumbnailDecode. CountingMaker stands in
 * for the decoder: it records each requested row, returns a gray 256×154 image with file size
 * 1000, and can block its callers on a semaphore. The loader tests start a list of fake paths, set
 * a seen range and wait for the finished signal, then compare the recorded rows or madeCount.
 * stop, resume and ForegroundDecodes scopes hold work back.
 */
#include "core/pictures/ForegroundDecodes.h"
#include "core/thumbnails/ThumbnailDecode.h"
#include "core/thumbnails/ThumbnailLoader.h"
#include "support/TestPictures.h"
#include "support/Patience.h"

#include <QBuffer>
#include <QImageWriter>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// Row numbers are zero-padded to five digits so every path has the same length; row 42 gives
// /nowhere/pic00042.jpg.
QString fakePath(int row)
{
    return QStringLiteral("/nowhere/pic%1.jpg").arg(row, 5, 10, QLatin1Char('0'));
}

// Undoes fakePath: "/nowhere/pic" is 12 characters long, so the five digits start at index 12.
int rowOf(const QString& path)
{
    return path.mid(12, 5).toInt();
}

QStringList fakeList(int count)
{
    QStringList paths;
    for (int row = 0; row < count; ++row)
        paths << fakePath(row);
    return paths;
}

// A maker that notes the rows it is asked for, and can hold its callers
// until the test lets them go. It outlives the loader using it.
class CountingMaker {
public:
    explicit CountingMaker(bool held = false) : m_held(held) {}
    // Releases far more permits than any test needs, so no worker is still blocked on the gate
    // when the maker goes away.
    ~CountingMaker() { release(1 << 20); }

    ThumbnailLoader::Maker maker()
    {
        // Runs on loader threads, so the row list is guarded by the mutex. The row is recorded
        // before waiting, so a test can see that a call has begun while it is still held.
        return [this](const QString& path) {
            {
                const QMutexLocker lock(&m_mutex);
                m_rows << rowOf(path);
            }
            if (m_held)
                m_gate.acquire();
            // 256×154 halves exactly to the 128×77 box. The 1000 comes back as each thumbnail's
            // file size.
            QImage image(256, 154, QImage::Format_RGB32);
            image.fill(Qt::gray);
            return ThumbnailCache::Result{image, false, 1000, {}};
        };
    }
    QList<int> rows() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_rows;
    }
    // Each permit lets one held call return.
    void release(int count) { m_gate.release(count); }

private:
    const bool m_held;
    // mutable so the const rows() can lock it.
    mutable QMutex m_mutex;
    QList<int> m_rows;
    QSemaphore m_gate;
};

QList<int> range(int first, int last)
{
    QList<int> rows;
    for (int row = first; row <= last; ++row)
        rows << row;
    return rows;
}

QList<int> descending(int from, int to)
{
    QList<int> rows;
    for (int row = from; row >= to; --row)
        rows << row;
    return rows;
}

} // namespace

class TestThumbnailLoader : public QObject {
    Q_OBJECT

private slots:
    void makesOnlySeenRowsAndScreensAround_data();
    void makesOnlySeenRowsAndScreensAround();
    void scrollMakesNewRowsOnce();
    void stopDropsWaitingWorkAndKeepsWhatIsMade();
    void waitsForForegroundDecodes();
    void progressiveJpegsAreRecognised_data();
    void progressiveJpegsAreRecognised();
};

// With one worker the order is fixed: the seen rows, then two screens
// after them, then two screens before them; nothing else.
void TestThumbnailLoader::makesOnlySeenRowsAndScreensAround_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<int>>("order");
    // Rows 0–9 are seen, then the 20 rows after them; nothing lies before row 0.
    QTest::newRow("top") << 0 << 9 << range(0, 29);
    // Rows 1000–1009, then 1010–1029, then 999 down to 980, nearest first.
    QTest::newRow("middle") << 1000 << 1009 << range(1000, 1029) + descending(999, 980);
    // Nothing lies after row 1999. Five seen rows make a screen of five, so ten rows come before:
    // 1994 down to 1985.
    QTest::newRow("end") << 1995 << 1999 << range(1995, 1999) + descending(1994, 1985);
}

void TestThumbnailLoader::makesOnlySeenRowsAndScreensAround()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QList<int>, order);
    CountingMaker counting;
    ThumbnailLoader loader;
    // A single thread fixes the order of calls for the comparison.
    loader.setMaxThreads(1);
    loader.setMaker(counting.maker());
    QSignalSpy finished(&loader, &ThumbnailLoader::finished);
    loader.start(fakeList(2000), QSize(128, 77));
    // Right after start, before any range is set, the loader is not finished.
    QVERIFY(!loader.isFinished());
    loader.setSeenRange(first, last);
    QVERIFY(finished.wait(Patience::kOtherThreadMs));
    QCOMPARE(counting.rows(), order);
    QCOMPARE(loader.madeCount(), order.size());
    QVERIFY(loader.isFinished());
}

void TestThumbnailLoader::scrollMakesNewRowsOnce()
{
    CountingMaker counting;
    ThumbnailLoader loader;
    loader.setMaker(counting.maker());
    QSignalSpy finished(&loader, &ThumbnailLoader::finished);
    QSignalSpy ready(&loader, &ThumbnailLoader::thumbnailsReady);
    loader.start(fakeList(2000), QSize(128, 77));
    loader.setSeenRange(0, 19);
    QVERIFY(finished.wait(Patience::kOtherThreadMs));
    // With default threads only the count is fixed: 20 seen plus 40 after gives rows 0–59.
    QCOMPARE(loader.madeCount(), 60);

    // A scroll by half a screen wants 10 rows more; a long one 100 new rows.
    loader.setSeenRange(10, 29);
    QVERIFY(finished.wait(Patience::kOtherThreadMs));
    // Rows 10–29 with two screens after reach row 69; only 60–69 are new, since the rows before 10
    // are already made.
    QCOMPARE(loader.madeCount(), 70);
    loader.setSeenRange(1000, 1019);
    QVERIFY(finished.wait(Patience::kOtherThreadMs));
    // Seen rows 1000–1019, then 1020–1059 after and 999 down to 960 before: 100 rows, all new.
    QCOMPARE(loader.madeCount(), 170);
    QCOMPARE(finished.count(), 3);

    QList<int> made = counting.rows();
    std::sort(made.begin(), made.end());
    QCOMPARE(made, range(0, 69) + range(960, 1059));
    // Thumbnails come with the sizes of their files, fitted into the box.
    const auto batch = ready.last().at(0).value<QList<ThumbnailLoader::Thumbnail>>();
    QVERIFY(!batch.isEmpty());
    // 256×154 fitted into 128×77 keeps the aspect ratio at exactly half size.
    QCOMPARE(batch.first().image.size(), QSize(128, 77));
    QCOMPARE(batch.first().fileSize, 1000);

    // Back to rows made before: finished at once, nothing made again.
    loader.setSeenRange(0, 19);
    // Every wanted row is already made, so the loader is finished at once with no new calls.
    QVERIFY(loader.isFinished());
    QCOMPARE(counting.rows().size(), 170);
}

// Leaving the view: the thumbnail being made still comes, nothing else is
// started; back again, the rest is made, each row once.
void TestThumbnailLoader::stopDropsWaitingWorkAndKeepsWhatIsMade()
{
    // Held maker: the single worker blocks inside its first call, row 0, until released.
    CountingMaker counting(true);
    ThumbnailLoader loader;
    loader.setMaxThreads(1);
    loader.setMaker(counting.maker());
    QSignalSpy finished(&loader, &ThumbnailLoader::finished);
    QSignalSpy ready(&loader, &ThumbnailLoader::thumbnailsReady);
    loader.start(fakeList(500), QSize(128, 77));
    loader.setSeenRange(0, 9);
    QTRY_COMPARE_WITH_TIMEOUT(counting.rows().size(), 1, Patience::kOtherThreadMs);

    // stop comes while row 0 is inside the maker, so rows 1–9 and those around them never start.
    loader.stop();
    // Releasing lets row 0 finish, and its thumbnail is still delivered.
    counting.release(1000);
    QVERIFY(ready.wait(Patience::kOtherThreadMs));
    QCOMPARE(loader.madeCount(), 1);
    QCOMPARE(ready.first().at(0).value<QList<ThumbnailLoader::Thumbnail>>().first().row, 0);
    // A scroll while stopped starts nothing either.
    loader.setSeenRange(100, 109);
    // A short wait gives any work that should not start a chance to show up.
    QTest::qWait(100);
    QCOMPARE(counting.rows(), QList<int>{0});
    QCOMPARE(finished.count(), 0);

    loader.resume();
    QVERIFY(finished.wait(Patience::kOtherThreadMs));
    QList<int> made = counting.rows();
    std::sort(made.begin(), made.end());
    // After resume only the last range counts: 100–109, plus 110–129 after and 99 down to 80
    // before. Row 0 is not made again.
    QCOMPARE(made, QList<int>{0} + range(80, 129));
}

// While the main view decodes, no thumbnail is started.
void TestThumbnailLoader::waitsForForegroundDecodes()
{
    CountingMaker counting;
    ThumbnailLoader loader;
    loader.setMaker(counting.maker());
    QSignalSpy finished(&loader, &ThumbnailLoader::finished);
    {
        // optional lets the scope end at a chosen point inside the block, after the checks.
        std::optional<ForegroundDecodes::Scope> decoding;
        decoding.emplace();
        loader.start(fakeList(30), QSize(128, 77));
        loader.setSeenRange(0, 9);
        // For 150 ms with a foreground decode open, no thumbnail may start.
        QTest::qWait(150);
        QCOMPARE(counting.rows().size(), 0);
        decoding.reset();
    }
    QVERIFY(finished.wait(Patience::kOtherThreadMs));
    // Once the scope ends, all 30 rows are made: 10 seen plus 20 after.
    QCOMPARE(counting.rows().size(), 30);
}

void TestThumbnailLoader::progressiveJpegsAreRecognised_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("progressive");
    QTest::newRow("baseline") << "baseline" << false;
    QTest::newRow("progressive") << "progressive" << true;
    QTest::newRow("progressive with exif") << "progressive exif" << true;
    QTest::newRow("png") << "png" << false;
    QTest::newRow("cut before the frame") << "cut" << false;
}

void TestThumbnailLoader::progressiveJpegsAreRecognised()
{
    QFETCH(QString, kind);
    QFETCH(bool, progressive);
    const QImage picture = TestPictures::pattern(200, 150);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Writes PNG or JPEG; progressive scan is asked for only for the two progressive kinds.
        QImageWriter writer(&buffer, kind == QLatin1String("png") ? "png" : "jpeg");
        writer.setProgressiveScanWrite(kind.startsWith(QLatin1String("progressive")));
        QVERIFY(writer.write(picture));
    }
    if (kind == QLatin1String("progressive exif"))
        bytes = TestPictures::withOrientation(bytes, 6);
    if (kind == QLatin1String("cut"))
        bytes.truncate(20);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.jpg"));
    QVERIFY(TestPictures::writeFile(path, bytes));
    QCOMPARE(ThumbnailDecode::isProgressiveJpeg(path), progressive);
    // A cut file cannot be decoded, so only complete files are read.
    if (kind != QLatin1String("cut")) {
        QString error;
        // read must decode every complete file, progressive ones included, to a non-null image at
        // 64×64.
        QCOMPARE(ThumbnailDecode::read(path, &error, QSize(64, 64)).isNull(), false);
    }
}

QTEST_GUILESS_MAIN(TestThumbnailLoader)
#include "tst_thumbnailloader.moc"
