/*
 * Tests PictureSaver on its own. formatFor picks a write format from the file name, falls back to
 * content when there is no ending, and refuses GIF and unknown endings. saveOver replaces a
 * picture in place: it must keep the format and the metadata, written and read with ExifFixture,
 * and reset orientation to 1. On failure it must leave the old bytes and no extra files. Saving
 * through symbolic links must rewrite the target and keep the links. init gives each row a fresh
 * folder, so files() and entries() see only that row's files.
 */
#include "core/pictures/PictureReader.h"
#include "core/pictures/PictureSaver.h"
#include "support/ExifFixture.h"
#include "support/FileSizeLimit.h"
#include "support/TestPictures.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

using namespace TestPictures;

namespace {

// Qt writes no GIF: two pixels, red and blue, made by hand.
const QByteArray kGif("GIF89a\x02\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\xff,\x00\x00\x00\x00"
                      "\x02\x00\x01\x00\x00\x02\x02\x44\x0a\x00;",
                      35);

QImage turnedRight(const QImage& picture)
{
    // Rotating by 90 degrees swaps width and height, for example 64 x 32 to 32 x 64, so the edit
    // shows in the size.
    return picture.transformed(QTransform().rotate(90));
}

} // namespace

class TestPictureSaver : public QObject {
    Q_OBJECT

private slots:
    // Each case gets a folder of its own.
    void init()
    {
        // Replacing the unique_ptr deletes the previous row's folder.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void formatFor_data();
    void formatFor();
    void keepsFormat_data();
    void keepsFormat();
    void keepsMetadata_data();
    void keepsMetadata();
    void failureLeavesFileWhole_data();
    void failureLeavesFileWhole();
    void saveThroughLinkWritesItsTarget_data();
    void saveThroughLinkWritesItsTarget();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Hidden files are listed too, so a temporary file left by a save would make the comparison
    // fail.
    QStringList files() const { return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPictureSaver::formatFor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");  // empty: no such file
    QTest::addColumn<QByteArray>("format");   // empty: refused

    const QByteArray png = [] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        quarters().save(&buffer, "PNG");
        return bytes;
    }();
    // An empty content writes no file, so these rows are decided by the ending alone.
    QTest::newRow("jpg") << "a.jpg" << QByteArray() << QByteArray("jpeg");
    QTest::newRow("JPEG upper case") << "a.JPEG" << QByteArray() << QByteArray("jpeg");
    QTest::newRow("png") << "a.png" << QByteArray() << QByteArray("png");
    QTest::newRow("bmp") << "a.bmp" << QByteArray() << QByteArray("bmp");
    QTest::newRow("tif") << "a.tif" << QByteArray() << QByteArray("tiff");
    QTest::newRow("tiff") << "a.tiff" << QByteArray() << QByteArray("tiff");
    // The name decides: PNG data named .jpg becomes a real JPEG.
    QTest::newRow("png data named jpg") << "p.jpg" << png << QByteArray("jpeg");
    // With no ending, the PNG content decides.
    QTest::newRow("no ending, png data") << "noending" << png << QByteArray("png");
    // The file exists and is a real GIF, yet no format is returned, and the error must name GIF.
    QTest::newRow("gif") << "a.gif" << kGif << QByteArray();
    QTest::newRow("unknown ending") << "a.xyz" << QByteArray() << QByteArray();
}

void TestPictureSaver::formatFor()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, format);
    if (!content.isEmpty())
        QVERIFY(writeFile(path(name), content));
    QString error;
    QCOMPARE(PictureSaver::formatFor(path(name), &error), format);
    // An error is set exactly when no format is returned.
    QCOMPARE(error.isEmpty(), !format.isEmpty());
    if (name.endsWith(QLatin1String(".gif")))
        QVERIFY2(error.contains(QLatin1String("GIF")), qPrintable(error));
}

void TestPictureSaver::keepsFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("lossless");
    QTest::newRow("png") << "a.png" << QByteArray("png") << true;
    QTest::newRow("bmp") << "a.bmp" << QByteArray("bmp") << true;
    QTest::newRow("tif") << "a.tif" << QByteArray("tiff") << true;
    QTest::newRow("jpg") << "a.jpg" << QByteArray("jpeg") << false;
}

void TestPictureSaver::keepsFormat()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(bool, lossless);
    const QImage original = quarters(64, 32);
    QVERIFY(original.save(path(name), format.constData()));

    const QImage turned = turnedRight(original);
    QString error;
    // Quality 90 is passed to the writer.
    QVERIFY2(PictureSaver::saveOver(turned, path(name), 90, &error), qPrintable(error));

    // imageFormat reads the file's content, so this shows saveOver wrote the same format the name
    // carried.
    QCOMPARE(QImageReader::imageFormat(path(name)), format);
    const QImage reread = PictureReader::read(path(name), &error);
    QCOMPARE(reread.size(), QSize(32, 64));
    // Both sides are converted to RGB32 first, since the reread picture may come back in another
    // pixel format.
    if (lossless)
        QCOMPARE(reread.convertToFormat(QImage::Format_RGB32), turned.convertToFormat(QImage::Format_RGB32));
    // JPEG changes colours a little, but the quarters are where the turn put them.
    for (int corner = 0; corner < 4; ++corner)
        QVERIFY(near(cornerColours(reread).at(corner), cornerColours(turned).at(corner)));
    // Nothing but the picture is left in the folder.
    QCOMPARE(files(), QStringList{name});
}

void TestPictureSaver::keepsMetadata_data()
{
    QTest::addColumn<QString>("name");
    // Whether the reader shows the picture by its orientation tag (PNG
    // readers ignore the Exif that exiv2 keeps in a text chunk).
    QTest::addColumn<bool>("readerTurns");
    QTest::newRow("jpeg") << "camera.jpg" << true;
    QTest::newRow("png") << "camera.png" << false;
    QTest::newRow("tiff") << "camera.tif" << true;
}

// A camera picture stored sideways (orientation 6) is shown upright; saved
// after an edit it keeps its date, camera, caption and title, and says
// "upright", so that it is not turned a second time when read.
void TestPictureSaver::keepsMetadata()
{
    QFETCH(QString, name);
    QFETCH(bool, readerTurns);
    const QString file = path(name);
    QVERIFY(pattern(60, 40).save(file));
    ExifFixture::Fields fields;
    fields.dateTimeOriginal = QStringLiteral("2021:07:14 09:30:05");
    fields.make = QStringLiteral("Lumivo Test Camera");
    fields.model = QStringLiteral("LT-100");
    fields.orientation = 6;
    fields.iptcCaption = QStringLiteral("Harbour at dawn");
    fields.xmpTitle = QStringLiteral("Harbour");
    QString error;
    QVERIFY2(ExifFixture::write(file, fields, &error), qPrintable(error));

    const QImage upright = PictureReader::read(file, &error);
    // With orientation 6, JPEG and TIFF read as 40 x 60, while the PNG stays 60 x 40.
    QCOMPARE(upright.size(), readerTurns ? QSize(40, 60) : QSize(60, 40));
    const QImage edited = turnedRight(upright);
    QVERIFY2(PictureSaver::saveOver(edited, file, 95, &error), qPrintable(error));

    const ExifFixture::Fields kept = ExifFixture::read(file);
    QCOMPARE(kept.dateTimeOriginal, fields.dateTimeOriginal);
    QCOMPARE(kept.make, fields.make);
    QCOMPARE(kept.model, fields.model);
    // Orientation 1 together with the size check below shows the saved pixels are stored as shown,
    // so the next read does not turn them again.
    QCOMPARE(kept.orientation, 1);
    QCOMPARE(kept.iptcCaption, fields.iptcCaption);
    QCOMPARE(kept.xmpTitle, fields.xmpTitle);
    QCOMPARE(PictureReader::read(file, &error).size(), edited.size());
}

void TestPictureSaver::failureLeavesFileWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reasonPart");
    // The new file is written in one go, or through the file's buffer.
    // The reason is the system's own, as for a full disk.
    const QString full = QString::fromLocal8Bit(std::strerror(EFBIG));
    QTest::newRow("disk full, large file") << "big.jpg" << "limit" << full;
    QTest::newRow("disk full, small file") << "small.jpg" << "limit" << full;
    QTest::newRow("gif cannot be written") << "anim.gif" << "gif" << "GIF";
    QTest::newRow("png data named gif") << "png.gif" << "png named gif" << "GIF";
    // A file nobody may write stays as it is, also for root.
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    QTest::newRow("write-protected file") << "locked.jpg" << "protected" << denied;
}

void TestPictureSaver::failureLeavesFileWhole()
{
    QFETCH(QString, name);
    QFETCH(QString, failure);
    QFETCH(QString, reasonPart);
    const QString file = path(name);
    // The gif row starts from kGif and the others from a 200 x 200 JPEG. For "png named gif",
    // opening the buffer WriteOnly truncates before, which then holds PNG bytes instead.
    QByteArray before = failure == QLatin1String("gif") ? kGif : jpegBytes(pattern(200, 200), 95);
    if (failure == QLatin1String("png named gif")) {
        QBuffer buffer(&before);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(quarters().save(&buffer, "PNG"));
    }
    QVERIFY(writeFile(file, before));
    if (failure == QLatin1String("protected"))
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    QString error;
    bool saved = true;
    {
        // The limit lives only inside this block, so the later checks read the file without it.
        std::optional<FileSizeLimit> limit;
        if (failure == QLatin1String("limit"))
            limit.emplace(1024);
        // small.jpg gets a 600 x 400 picture and the other rows 300 x 300.
        const QImage picture = name == QLatin1String("small.jpg") ? quarters(600, 400) : pattern(300, 300);
        saved = PictureSaver::saveOver(picture, file, 95, &error);
    }
    QVERIFY(!saved);
    QVERIFY(!error.isEmpty());
    QVERIFY2(error.contains(reasonPart), qPrintable(error));
    // The old bytes must be unchanged, and the second comparison shows no temporary file was left.
    QCOMPARE(readFile(file), before);
    QCOMPARE(files(), QStringList{name});
}

void TestPictureSaver::saveThroughLinkWritesItsTarget_data()
{
    // The links from the saved name to the real picture, each made in the
    // folder of the link before it: the first is "pics/link.jpg".
    QTest::addColumn<QStringList>("links");
    QTest::newRow("beside it") << QStringList{QStringLiteral("real/real.jpg")};
    QTest::newRow("relative, into another folder") << QStringList{QStringLiteral("../real/real.jpg")};
    QTest::newRow("absolute") << QStringList{QStringLiteral("<abs>")};
    QTest::newRow("a link to a link") << QStringList{QStringLiteral("second.jpg"), QStringLiteral("../real/real.jpg")};
}

void TestPictureSaver::saveThroughLinkWritesItsTarget()
{
    QFETCH(QStringList, links);
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("pics/real")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("real")));
    // A last link to "real/real.jpg" resolves from inside pics, so its picture lives in pics/real.
    // The other rows use the top-level real folder.
    const QString real = links.last() == QLatin1String("real/real.jpg") ? path(QStringLiteral("pics/real/real.jpg"))
                                                                          : path(QStringLiteral("real/real.jpg"));
    const QImage original = quarters(64, 32);
    QVERIFY(original.save(real, "jpeg"));
    QString from = path(QStringLiteral("pics/link.jpg"));
    const QString link = from;
    // Each link is created at from and points to to. The next from is to taken relative to that
    // link's folder. For "a link to a link", pics/link.jpg points to second.jpg, and
    // pics/second.jpg points to ../real/real.jpg.
    for (const QString& to : links) {
        QVERIFY(QFile::link(to == QLatin1String("<abs>") ? real : to, from));
        from = QFileInfo(from).absolutePath() + QLatin1Char('/') + to;
    }
    // All entries, including links and hidden files, are listed in the three folders, so any added
    // or removed name shows.
    const auto entries = [this] {
        QStringList all;
        for (const QString& folder : {QStringLiteral("pics"), QStringLiteral("pics/real"), QStringLiteral("real")})
            all << QDir(path(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        return all;
    };
    const QStringList before = entries();

    QString error;
    QVERIFY2(PictureSaver::saveOver(turnedRight(original), link, 90, &error), qPrintable(error));
    // The picture the link stands for is turned; the links stay links.
    QCOMPARE(QImageReader(real).size(), QSize(32, 64));
    QVERIFY(QFileInfo(link).isSymLink());
    // The link must still resolve to the same real file.
    QCOMPARE(QFileInfo(link).canonicalFilePath(), QFileInfo(real).canonicalFilePath());
    QCOMPARE(entries(), before);
}

QTEST_GUILESS_MAIN(TestPictureSaver)
#include "tst_picturesaver.moc"
