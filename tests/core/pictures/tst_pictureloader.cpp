#include "core/pictures/ImageEdit.h"
#include "core/Messages.h"
#include "core/pictures/PictureLoader.h"
#include "core/pictures/PictureLoading.h"
#include "core/pictures/ReducedLevels.h"
#include "support/SpecialFiles.h"
#include "support/TestPictures.h"
#include "support/Patience.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr int kPictures = 6;

// A 3000x2000-ish gradient; every picture is 8 pixels wider than the one
// before, so a decoded picture's width tells which file it came from.
QSize pictureSize(int number)
{
    return QSize(3000 + 8 * number, 2000);
}

QImage gradient(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x * 255 / size.width(), y * 255 / size.height(), 128);
    }
    return image;
}

// The JPEG bytes with an EXIF orientation tag inserted after the start marker.
QByteArray withOrientation(const QByteArray& jpeg, quint16 orientation)
{
    QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);       // big-endian TIFF header, IFD at 8
    tiff += QByteArray("\0\x01", 2);                  // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);  // Orientation, SHORT, count 1
    tiff += char(orientation >> 8);
    tiff += char(orientation & 0xff);
    tiff += QByteArray("\0\0", 2);                    // value padding
    tiff += QByteArray("\0\0\0\0", 4);                // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(payload.size()) + 2;
    QByteArray segment("\xff\xe1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xff);
    segment += payload;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// The arguments of every loaded() or failed() emission for `token`.
QList<QList<QVariant>> forToken(const QSignalSpy& spy, quint64 token)
{
    QList<QList<QVariant>> result;
    for (const QList<QVariant>& call : spy) {
        if (call.at(0).toULongLong() == token)
            result.append(call);
    }
    return result;
}

} // namespace

class TestPictureLoader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void jumpGivesPreviewThenFull_data();
    void jumpGivesPreviewThenFull();
    void neighboursArePrefetched();
    void cachedPictureAnswersAtOnce();
    void displayLevelFitsTheView_data();
    void displayLevelFitsTheView();
    void cacheHoldsOnlyTheWindow();
    void olderRequestIsNeverDelivered();
    void droppedPicturesAreNotDecoded();
    void failures_data();
    void failures();
    void changedFileIsReadAgain_data();
    void changedFileIsReadAgain();
    void invalidateDropsPathsAndFolders();
    void neighboursAreBoundByBytes();

private:
    QString path(int number) const { return m_dir.filePath(QStringLiteral("p%1.jpg").arg(number)); }

    QTemporaryDir m_dir;
    QString m_turned;
    QString m_camera;
};

void TestPictureLoader::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (int i = 0; i < kPictures; ++i)
        QVERIFY(gradient(pictureSize(i)).save(path(i), "JPEG", 85));

    QByteArray jpeg;
    {
        QFile plain(path(0));
        QVERIFY(plain.open(QIODevice::ReadOnly));
        jpeg = plain.readAll();
    }
    m_turned = m_dir.filePath(QStringLiteral("turned.jpg"));
    QFile turned(m_turned);
    QVERIFY(turned.open(QIODevice::WriteOnly));
    QVERIFY(turned.write(withOrientation(jpeg, 6)) > 0);   // shown turned a quarter clockwise

    // As a camera writes it: shown turned, with a small preview inside.
    m_camera = m_dir.filePath(QStringLiteral("camera.jpg"));
    QVERIFY(TestPictures::writeFile(m_camera, TestPictures::withThumbnail(
        jpeg, gradient(pictureSize(0)).scaled(160, 120, Qt::KeepAspectRatio), 6)));
}

void TestPictureLoader::jumpGivesPreviewThenFull_data()
{
    QTest::addColumn<bool>("camera");
    QTest::newRow("preview stored by the camera") << true;
    QTest::newRow("reduced decode") << false;
}

void TestPictureLoader::jumpGivesPreviewThenFull()
{
    QFETCH(bool, camera);
    const QString file = camera ? m_camera : m_turned;
    PictureLoader loader;
    QSignalSpy loaded(&loader, &PictureLoader::loaded);
    QSignalSpy failed(&loader, &PictureLoader::failed);
    const QSize box(600, 600);
    const quint64 token = loader.request(file, box);
    QCOMPARE(loaded.count(), 0);   // nothing cached: the answers come later

    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() && loaded.last().at(3).toBool(), Patience::kOtherThreadMs);
    QCOMPARE(failed.count(), 0);
    QVERIFY(loaded.count() <= 2);
    for (const QList<QVariant>& answer : loaded) {
        QCOMPARE(answer.at(0).toULongLong(), token);
        QCOMPARE(answer.at(1).toString(), file);
    }
    // The full picture comes last, upright.
    QCOMPARE(loaded.last().at(2).value<QImage>().size(), pictureSize(0).transposed());
    QVERIFY(loader.isCached(file));
    if (camera) {
        // The preview the camera stored comes within milliseconds, long
        // before the picture is decoded, upright.
        QCOMPARE(loaded.count(), 2);
        QCOMPARE(loaded.first().at(3).toBool(), false);
        QCOMPARE(loaded.first().at(2).value<QImage>().size(), QSize(106, 160));
    } else if (loaded.count() == 2) {
        // A reduced decode that fits the view, upright.
        QCOMPARE(loaded.first().at(3).toBool(), false);
        QCOMPARE(loaded.first().at(2).value<QImage>().size(), QSize(400, 600));
    }
}

void TestPictureLoader::neighboursArePrefetched()
{
    PictureLoader loader;
    QSignalSpy prefetched(&loader, &PictureLoader::prefetched);
    loader.request(path(1), QSize(800, 600), path(0), path(2));
    QTRY_VERIFY_WITH_TIMEOUT(loader.isCached(path(0)) && loader.isCached(path(1)) && loader.isCached(path(2)), Patience::kOtherThreadMs);
    QStringList paths;
    for (const QList<QVariant>& call : prefetched)
        paths << call.at(0).toString();
    QVERIFY(paths.contains(path(0)));
    QVERIFY(paths.contains(path(2)));
    QCOMPARE(loader.cached(path(2)).size(), pictureSize(2));
}

void TestPictureLoader::cachedPictureAnswersAtOnce()
{
    PictureLoader loader;
    loader.request(path(1), QSize(800, 600), path(0), path(2));
    QTRY_VERIFY_WITH_TIMEOUT(loader.isCached(path(2)), Patience::kOtherThreadMs);

    QSignalSpy loaded(&loader, &PictureLoader::loaded);
    const quint64 token = loader.request(path(2), QSize(800, 600), path(1), path(3));
    QCOMPARE(loaded.count(), 1);   // before request() returned
    QCOMPARE(loaded.at(0).at(0).toULongLong(), token);
    QCOMPARE(loaded.at(0).at(3).toBool(), true);
    QCOMPARE(loaded.at(0).at(2).value<QImage>().size(), pictureSize(2));
    QVERIFY(!loader.isCached(path(0)));   // left the window
}

void TestPictureLoader::displayLevelFitsTheView_data()
{
    // The pictures are about 3000x2000.
    QTest::addColumn<QSize>("viewSize");
    QTest::addColumn<int>("index");
    QTest::newRow("half") << QSize(1600, 1000) << 1;
    QTest::newRow("quarter") << QSize(700, 500) << 2;
    QTest::newRow("larger view: none") << QSize(4000, 3000) << 0;
}

void TestPictureLoader::displayLevelFitsTheView()
{
    QFETCH(QSize, viewSize);
    QFETCH(int, index);
    PictureLoader loader;
    loader.request(path(1), viewSize, path(0), path(2));
    QTRY_VERIFY_WITH_TIMEOUT(loader.isCached(path(0)) && loader.isCached(path(1)) && loader.isCached(path(2)), Patience::kOtherThreadMs);
    // The requested picture and the prefetched neighbours alike.
    for (int number = 0; number < 3; ++number) {
        const QImage level = loader.displayLevel(path(number));
        QCOMPARE(level.isNull(), index == 0);
        if (index > 0) {
            QCOMPARE(level.size(), reducedLevelSize(pictureSize(number), index));
            QCOMPARE(level, makeReducedLevel(loader.cached(path(number)), index));
        }
    }
    QVERIFY(loader.displayLevel(path(3)).isNull());   // not cached
}

void TestPictureLoader::cacheHoldsOnlyTheWindow()
{
    PictureLoader loader;
    QSignalSpy loaded(&loader, &PictureLoader::loaded);
    for (int i = 0; i < kPictures; ++i) {
        const QString previous = path((i + kPictures - 1) % kPictures);
        const QString next = path((i + 1) % kPictures);
        const quint64 token = loader.request(path(i), QSize(800, 600), previous, next);
        QTRY_VERIFY_WITH_TIMEOUT(!forToken(loaded, token).isEmpty() && forToken(loaded, token).last().at(3).toBool(), Patience::kOtherThreadMs);
        QVERIFY(loader.cachedCount() <= 3);
    }
    // Let the last neighbours arrive: exactly the window stays.
    QTRY_COMPARE_WITH_TIMEOUT(loader.cachedCount(), 3, Patience::kOtherThreadMs);
    loader.waitForIdle();
    QCoreApplication::processEvents();
    QCOMPARE(loader.cachedCount(), 3);
    QVERIFY(loader.isCached(path(kPictures - 2)));
    QVERIFY(loader.isCached(path(kPictures - 1)));
    QVERIFY(loader.isCached(path(0)));
    QVERIFY(!loader.isCached(path(1)));
}

void TestPictureLoader::olderRequestIsNeverDelivered()
{
    PictureLoader loader;
    QSignalSpy loaded(&loader, &PictureLoader::loaded);
    QSignalSpy failed(&loader, &PictureLoader::failed);
    const quint64 missing = loader.request(m_dir.filePath(QStringLiteral("gone.jpg")), QSize(800, 600));
    const quint64 older = loader.request(path(4), QSize(800, 600));
    const quint64 newest = loader.request(path(5), QSize(800, 600));
    QVERIFY(older > missing && newest > older);

    QTRY_VERIFY_WITH_TIMEOUT(loader.isCached(path(5)), Patience::kOtherThreadMs);
    loader.waitForIdle();
    QCoreApplication::processEvents();
    QVERIFY(forToken(loaded, missing).isEmpty());
    QVERIFY(forToken(loaded, older).isEmpty());
    QVERIFY(failed.isEmpty());
    QVERIFY(!loaded.isEmpty());
    QCOMPARE(loaded.last().at(0).toULongLong(), newest);
    QCOMPARE(loaded.last().at(2).value<QImage>().size(), pictureSize(5));
    QVERIFY(!loader.isCached(path(4)));
}

void TestPictureLoader::droppedPicturesAreNotDecoded()
{
    // Six windows asked for in one go, faster than pictures decode: the
    // pictures that left the window are skipped when their turn comes, and
    // only the newest requested picture is decoded until it has been shown.
    PictureLoader loader(nullptr, 1);
    const QString newest = path(kPictures - 1);
    for (int i = 0; i < kPictures; ++i)
        loader.request(path(i), QSize(), path((i + 1) % kPictures), path((i + 2) % kPictures));
    loader.waitForIdle();
    QVERIFY(loader.fullDecodeCount() <= 2);
    QCoreApplication::processEvents();
    QVERIFY(loader.isCached(newest));
    // Shown: its neighbours follow.
    QTRY_COMPARE_WITH_TIMEOUT(loader.cachedCount(), 3, Patience::kOtherThreadMs);
    QVERIFY(loader.fullDecodeCount() <= 4);
}

void TestPictureLoader::failures_data()
{
    QTest::addColumn<QString>("kind");       // what lies at the path
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");     // a part of the reported error
    QTest::newRow("missing") << "nothing" << QByteArray() << QString();
    QTest::newRow("empty") << "file" << QByteArray() << QString();
    QTest::newRow("not a picture") << "file" << QByteArray("just some text, no picture\n") << QString();
    QTest::newRow("named pipe") << "pipe" << QByteArray() << "not an ordinary file";
    QTest::newRow("far larger than memory") << "sparse" << QByteArray() << "too large";
}

void TestPictureLoader::failures()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString file = m_dir.filePath(QStringLiteral("bad-%1.jpg").arg(QTest::currentDataTag()));
    std::unique_ptr<NamedPipe> pipe;
    if (kind == QLatin1String("file")) {
        QFile bad(file);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(content);
    } else if (kind == QLatin1String("pipe")) {
        pipe = std::make_unique<NamedPipe>(file);
        QVERIFY(pipe->isValid());
    } else if (kind == QLatin1String("sparse")) {
        QVERIFY(makeSparseJpeg(file, qint64(64) << 30));
    }
    PictureLoader loader;
    QSignalSpy loaded(&loader, &PictureLoader::loaded);
    QSignalSpy failed(&loader, &PictureLoader::failed);
    const quint64 token = loader.request(file, QSize(800, 600));
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, Patience::kOtherThreadMs);
    QCOMPARE(failed.at(0).at(0).toULongLong(), token);
    QCOMPARE(failed.at(0).at(1).toString(), file);
    const QString error = failed.at(0).at(2).toString();
    QVERIFY(!error.isEmpty());
    QVERIFY2(error.contains(reason), qPrintable(error));
    // The same report as a load on the window thread gives.
    RecordingMessages messages;
    ImageEdit edit;
    QVERIFY(!LoadImageFile(file, edit, messages));
    QCOMPARE(messages.last(), LoadErrorText(file, error));
    QVERIFY(messages.last().startsWith(QStringLiteral("Error loading Imagefile '") + file + QStringLiteral("'\r\n")));
    loader.waitForIdle();
    QCoreApplication::processEvents();
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(failed.count(), 1);
    QVERIFY(!loader.isCached(file));
}

namespace {

// A BMP of one colour: pictures of one size have files of one size.
QByteArray bmpBytes(QColor colour)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return bytes;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool setModified(const QString& path, const timespec& time)
{
    const timespec times[2] = {time, time};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

timespec modifiedOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mtim;
}

qint64 changedNsOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
}

// The change time of a file written now.
qint64 changeTimeNow(const QString& scratch)
{
    return writeBytes(scratch, "now") ? changedNsOf(scratch) : 0;
}

} // namespace

// A cached picture whose file changed is never given: rewritten in place
// (the same size, a time a nanosecond later, or its old time put back) or
// replaced by another file (the same size and time, another inode).
void TestPictureLoader::changedFileIsReadAgain_data()
{
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("timePutBack");
    QTest::newRow("rewritten in place") << false << false;
    QTest::newRow("rewritten in place, its time put back") << false << true;
    QTest::newRow("replaced") << true << false;
}

void TestPictureLoader::changedFileIsReadAgain()
{
    QFETCH(bool, replaced);
    QFETCH(bool, timePutBack);
    const QString shown = m_dir.filePath(QStringLiteral("shown.bmp"));
    const QString changed = m_dir.filePath(QStringLiteral("changed.bmp"));
    QVERIFY(writeBytes(shown, bmpBytes(Qt::red)));
    QVERIFY(writeBytes(changed, bmpBytes(Qt::green)));
    PictureLoader loader;
    loader.request(shown, QSize(), QString(), changed);
    QTRY_VERIFY_WITH_TIMEOUT(loader.isCached(changed), Patience::kOtherThreadMs);

    timespec time = modifiedOf(changed);
    const std::optional<FileIdentity> before = FileIdentity::of(changed);
    if (timePutBack) {
        // The change time comes from the system's coarse clock: the rewrite
        // must fall after the tick the file was written in.
        const QString scratch = m_dir.filePath(QStringLiteral("scratch"));
        QTRY_VERIFY(changeTimeNow(scratch) > changedNsOf(changed));
        QVERIFY(writeBytes(changed, bmpBytes(Qt::blue)));
        QVERIFY(setModified(changed, time));
        QCOMPARE(modifiedOf(changed).tv_nsec, time.tv_nsec);
    } else if (replaced) {
        const QString other = m_dir.filePath(QStringLiteral("other.bmp"));
        QVERIFY(writeBytes(other, bmpBytes(Qt::blue)));
        QVERIFY(setModified(other, time));
        QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(changed).constData()) == 0);
    } else {
        QVERIFY(writeBytes(changed, bmpBytes(Qt::blue)));
        time.tv_nsec = (time.tv_nsec + 1) % 1000000000;
        QVERIFY(setModified(changed, time));
    }

    QSignalSpy loaded(&loader, &PictureLoader::loaded);
    const quint64 token = loader.request(changed, QSize(), shown, QString());
    QTRY_VERIFY_WITH_TIMEOUT(!forToken(loaded, token).isEmpty() && forToken(loaded, token).last().at(3).toBool(), Patience::kOtherThreadMs);
    const QImage picture = forToken(loaded, token).last().at(2).value<QImage>();
    QCOMPARE(picture.pixel(10, 10), qRgb(0, 0, 255));
    QCOMPARE(loader.cachedIdentity(changed), FileIdentity::of(changed));
    QVERIFY(FileIdentity::of(changed) != before);
}

void TestPictureLoader::invalidateDropsPathsAndFolders()
{
    PictureLoader loader;
    loader.request(path(1), QSize(), path(0), m_turned);
    QTRY_VERIFY_WITH_TIMEOUT(loader.isCached(path(0)) && loader.isCached(path(1)) && loader.isCached(m_turned), Patience::kOtherThreadMs);
    loader.invalidate({path(0)});
    QVERIFY(!loader.isCached(path(0)));
    QVERIFY(loader.isCached(path(1)));
    // A folder stands for the files in it; a name that only begins the same does not.
    loader.invalidate({m_dir.path() + QStringLiteral("/p")});
    QVERIFY(loader.isCached(path(1)));
    loader.invalidate({m_dir.path()});
    QCOMPARE(loader.cachedCount(), 0);
}

// Room for one neighbour only: the next picture is held, the previous one
// leaves for it, and a neighbour that does not fit is decoded when asked for.
void TestPictureLoader::neighboursAreBoundByBytes()
{
    PictureLoader loader;
    const qint64 pictureBytes = qint64(pictureSize(5).width()) * pictureSize(5).height() * 4;
    loader.setNeighbourBudget(pictureBytes * 3 / 2);

    loader.request(path(1), QSize(), path(0), path(2));
    QTRY_VERIFY_WITH_TIMEOUT(loader.isCached(path(1)) && loader.isCached(path(2)), Patience::kOtherThreadMs);
    loader.waitForIdle();
    QCoreApplication::processEvents();
    QVERIFY(!loader.isCached(path(0)));

    // Paging on: the picture left behind makes room for the next one.
    loader.request(path(2), QSize(), path(1), path(3));
    QTRY_VERIFY_WITH_TIMEOUT(loader.isCached(path(3)), Patience::kOtherThreadMs);
    loader.waitForIdle();
    QCoreApplication::processEvents();
    QVERIFY(!loader.isCached(path(1)));
    QCOMPARE(loader.cachedCount(), 2);

    // Back: decoded when asked for.
    QSignalSpy loaded(&loader, &PictureLoader::loaded);
    const quint64 token = loader.request(path(1), QSize(), path(0), path(2));
    QTRY_VERIFY_WITH_TIMEOUT(!forToken(loaded, token).isEmpty(), Patience::kOtherThreadMs);
    QCOMPARE(forToken(loaded, token).last().at(2).value<QImage>().size(), pictureSize(1));

    // With room for both, both are held.
    PictureLoader roomy;
    roomy.request(path(4), QSize(), path(3), path(5));
    QTRY_VERIFY_WITH_TIMEOUT(roomy.isCached(path(3)) && roomy.isCached(path(4)) && roomy.isCached(path(5)), Patience::kOtherThreadMs);
}

QTEST_GUILESS_MAIN(TestPictureLoader)
#include "tst_pictureloader.moc"
