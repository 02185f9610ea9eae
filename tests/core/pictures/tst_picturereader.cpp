/*
 * Writes picture bytes built by TestPictures helpers into a temporary folder, then reads them back
 * through ImageEdit::LoadFromFile, the static ImageEdit::readPicture and PictureReader::read. It
 * checks the size, sample pixels and lastError of each result. Failing reads must keep the earlier
 * picture, and readPicture must give the same reason as LoadFromFile. PictureMemory's spare buffer
 * and the cancel callback of PictureReader::read are checked directly. exifOrientationOfJpeg is
 * checked on raw byte arrays, with no file involved.
 */
#include "core/pictures/ExifOrientation.h"
#include "core/pictures/ImageEdit.h"
#include "core/pictures/PictureMemory.h"
#include "core/pictures/PictureReader.h"
#include "support/TestPictures.h"

#include <QBuffer>

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace TestPictures;

// Reading picture files into the image-edit object: formats, failures,
// EXIF orientation, reduced decodes and the memory kept between pictures.
class TestPictureReader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void loadsPictureFormats_data();
    void loadsPictureFormats();
    void loadErrorsKeepThePicture_data();
    void loadErrorsKeepThePicture();
    void picturesOverQtsDefaultLimitLoad();
    void memoryOfLargePicturesIsReused();
    void decodeStopsWhenNoLongerWanted();
    void exifOrientationIsShownUpright_data();
    void exifOrientationIsShownUpright();
    void exifBlocksOfAllKinds_data();
    void exifBlocksOfAllKinds();
    void reducedLoadFitsTheBox();

private:
    // All cases share one folder, so rows that reuse a file name overwrite the earlier file.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestPictureReader::loadsPictureFormats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRgb>("topLeft");

    const QImage picture = quarters(40, 20);
    QTest::newRow("jpeg") << "a.jpg" << jpegBytes(picture) << QSize(40, 20) << qRgb(255, 0, 0);
    // Metadata larger than the pieces the file is read in is stepped over.
    QTest::newRow("jpeg after 240 KB of metadata")
        << "meta.jpg" << withMetadata(jpegBytes(picture), 240 * 1024) << QSize(40, 20) << qRgb(255, 0, 0);
    QByteArray png;
    // The png pass runs first and leaves png set for the "png named .jpg" row; png is empty only
    // before that pass.
    for (const char* format : {"png", "bmp"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, format));
        QTest::newRow(format) << QString("a.") + format << bytes << QSize(40, 20) << qRgb(255, 0, 0);
        if (png.isEmpty())
            png = bytes;
    }
    // Qt writes no GIF: two pixels, red and blue, made by hand.
    const QByteArray gif("GIF89a\x02\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\xff,\x00\x00\x00\x00"
                         "\x02\x00\x01\x00\x00\x02\x02\x44\x0a\x00;", 35);
    // Expected to decode as 2 x 1 with a red first pixel.
    QTest::newRow("gif") << "a.gif" << gif << QSize(2, 1) << qRgb(255, 0, 0);
    // The content decides, not the name.
    QTest::newRow("png named .jpg") << "png.jpg" << png << QSize(40, 20) << qRgb(255, 0, 0);
}

void TestPictureReader::loadsPictureFormats()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(QRgb, topLeft);
    QVERIFY(writeFile(path(name), bytes));

    ImageEdit edit;
    QVERIFY(edit.CanLoad(path(name)));
    // On failure the reader's own reason is printed.
    QVERIFY2(edit.LoadFromFile(path(name)), qPrintable(edit.lastError()));
    QCOMPARE(QSize(edit.Width(), edit.Height()), size);
    // near allows a small difference, since the JPEG rows are lossy.
    QVERIFY(near(edit.Picture().pixel(0, 0), topLeft));
    QVERIFY(edit.lastError().isEmpty());
}

void TestPictureReader::loadErrorsKeepThePicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // null: no file
    QTest::addColumn<QString>("reason");

    // This 300 x 200 JPEG is the base for the truncated row and the oversized-frame row.
    const QByteArray jpeg = jpegBytes(pattern(300, 200));
    QTest::newRow("missing") << "missing.jpg" << QByteArray() << "No such file or directory";
    QTest::newRow("empty") << "empty.jpg" << QByteArray("") << "empty";
    // Keeping only the first half of the bytes must fail with a reason containing "Premature end".
    QTest::newRow("truncated jpeg") << "cut.jpg" << jpeg.left(jpeg.size() / 2) << "Premature end";
    QTest::newRow("text named .jpg") << "text.jpg" << QByteArray("not a picture\n") << "";
    QTest::newRow("text named .png") << "text.png" << QByteArray("not a picture either\n") << "";

    // A JPEG whose frame header claims 65000 x 65000 pixels (16 GB decoded).
    QByteArray huge = jpeg;
    // After the two-byte SOF0 marker come a two-byte length and one precision byte, so offset 5 is
    // where the two-byte height and then the two-byte width start; all four bytes are replaced.
    const qsizetype frame = huge.indexOf("\xFF\xC0");
    QVERIFY(frame > 0);
    huge.replace(frame + 5, 4, QByteArray("\xFD\xE8\xFD\xE8", 4));
    QTest::newRow("jpeg of 65000 x 65000") << "huge.jpg" << huge << "too large";

    // A PNG whose header claims 100000 x 100000 pixels (40 GB decoded).
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8)
        + pngChunk("IHDR", QByteArray("\x00\x01\x86\xA0\x00\x01\x86\xA0\x08\x02\x00\x00\x00", 13))
        + pngChunk("IDAT", QByteArray("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9)) + pngChunk("IEND", {});
    // The reason is matched as a substring, ignoring case.
    QTest::newRow("png of 100000 x 100000") << "huge.png" << png << "too large";
}

void TestPictureReader::loadErrorsKeepThePicture()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    if (!bytes.isNull())
        QVERIFY(writeFile(path(name), bytes));

    ImageEdit edit;
    const QImage before = pattern(10, 5);
    edit.SetPicture(before);
    QVERIFY(!edit.LoadFromFile(path(name)));
    QVERIFY(!edit.lastError().isEmpty());
    QVERIFY2(edit.lastError().contains(reason, Qt::CaseInsensitive), qPrintable(edit.lastError()));
    QCOMPARE(edit.Picture(), before);

    QString error;
    // readPicture must fail on the same file with exactly the text LoadFromFile stored in
    // lastError.
    QVERIFY(ImageEdit::readPicture(path(name), &error).isNull());
    QCOMPARE(error, edit.lastError());
}

// 8200 * 8200 * 4 = 268,960,000 bytes, just above 256 * 1024 * 1024 = 268,435,456. The reader's
// own limit must be above 512 MiB.
void TestPictureReader::picturesOverQtsDefaultLimitLoad()
{
    // 8200 x 8200 pixels take 269 MB decoded, over the 256 MB Qt accepts by default.
    QVERIFY(PictureReader::allocationLimit() > 512LL * 1024 * 1024);
    QImage big(8200, 8200, QImage::Format_RGB32);
    big.fill(qRgb(10, 200, 30));
    // Quality 0 makes Qt compress the PNG most strongly, which keeps the single-colour file on
    // disk small.
    QVERIFY(big.save(path("big.png"), "png", 0));
    // The big image is freed before loading so two copies are not held at once.
    big = QImage();

    ImageEdit edit;
    QVERIFY2(edit.LoadFromFile(path("big.png")), qPrintable(edit.lastError()));
    QCOMPARE(edit.Picture().size(), QSize(8200, 8200));
    // Removed at once because all cases share the folder.
    QFile::remove(path("big.png"));
}

void TestPictureReader::memoryOfLargePicturesIsReused()
{
    // Dropping any spare left by earlier cases lets the counts below start at zero.
    PictureMemory::releaseSpare();
    const uchar* first = nullptr;
    {
        QImage picture = PictureMemory::allocate(2000, 1500, QImage::Format_RGB32);
        QVERIFY(!picture.isNull());
        // 2000 pixels * 4 bytes = 8000 bytes per line.
        QCOMPARE(picture.bytesPerLine(), 8000);
        first = picture.constBits();
        // While this picture is alive its memory is not counted as spare.
        QCOMPARE(PictureMemory::spareBytes(), 0);
    }
    // Once the image goes out of scope, its 2000 * 1500 * 4 = 12,000,000 bytes are expected to be
    // kept as spare.
    QVERIFY(PictureMemory::spareBytes() >= 2000 * 1500 * 4);
    // 1999 * 4 * 1500 = 11,994,000 bytes fits in the spare block, so the same memory must come
    // back and the spare count drops to zero.
    const QImage again = PictureMemory::allocate(1999, 1500, QImage::Format_RGB32);
    QCOMPARE(again.constBits(), first);
    QCOMPARE(PictureMemory::spareBytes(), 0);

    // Pictures loaded one after another into reused memory show their own pixels.
    QImage red(2000, 1500, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(writeFile(path("red.jpg"), jpegBytes(red)));
    QVERIFY(writeFile(path("quarters.jpg"), jpegBytes(quarters(2000, 1500))));
    ImageEdit edit;
    // Alternating files means each load lands in memory that still holds the other picture.
    // Sampling both lower corners would catch pixels left over from it.
    for (const char* name : {"red.jpg", "quarters.jpg", "red.jpg", "quarters.jpg"}) {
        QVERIFY(edit.LoadFromFile(path(name)));
        // Only "red.jpg" starts with 'r'.
        const bool isRed = name[0] == 'r';
        QVERIFY(near(edit.Picture().pixel(1990, 1490), isRed ? qRgb(255, 0, 0) : qRgb(255, 255, 255)));
        QVERIFY(near(edit.Picture().pixel(5, 1490), isRed ? qRgb(255, 0, 0) : qRgb(0, 0, 255)));
    }
}

void TestPictureReader::decodeStopsWhenNoLongerWanted()
{
    const QString file = path("many-rows.jpg");
    // Orientation 6 makes the stored 400 x 800 picture appear as 800 x 400.
    QVERIFY(writeFile(file, withOrientation(jpegBytes(quarters(400, 800)), 6)));
    QString error;
    int asked = 0;
    // The callback returns true to stop. ++asked < 0 is never true, so the decode runs to the end
    // while asked counts the calls.
    const QImage whole = PictureReader::read(file, &error, QSize(), nullptr, [&asked] { return ++asked < 0; });
    QCOMPARE(whole.size(), QSize(800, 400));
    QVERIFY(asked > 10);   // asked again and again while the rows come

    asked = 0;
    // This callback says stop on its third call. The result must be null, and asked == 3 shows the
    // reader never called it again.
    const QImage stopped = PictureReader::read(file, &error, QSize(), nullptr, [&asked] { return ++asked >= 3; });
    QVERIFY(stopped.isNull());
    QCOMPARE(asked, 3);    // not asked again after it said stop
}

void TestPictureReader::exifOrientationIsShownUpright_data()
{
    QTest::addColumn<int>("orientation");
    // Covers every orientation value from 1 to 8.
    for (int orientation = 1; orientation <= 8; ++orientation)
        QTest::addRow("orientation %d", orientation) << orientation;
}

void TestPictureReader::exifOrientationIsShownUpright()
{
    QFETCH(int, orientation);
    // Red grows to the right and green downwards, so that any pixel out of
    // place shows; 100 rows are several strips of the decoder and a part one.
    QImage stored(160, 100, QImage::Format_RGB32);
    // Every pixel differs. For example, x = 159 gives red 255 and y = 99 gives green 255, while
    // blue stays 128.
    for (int y = 0; y < stored.height(); ++y) {
        for (int x = 0; x < stored.width(); ++x)
            stored.setPixel(x, y, qRgb(x * 255 / 159, y * 255 / 99, 128));
    }
    const QString file = path(QString("turned-%1.jpg").arg(orientation));
    // Quality 98 keeps the JPEG error small enough for the tight limit below.
    QVERIFY(writeFile(file, withOrientation(jpegBytes(stored, 98), orientation)));

    // Qt's own reader is the independent judge of what upright means.
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QImage expected = reader.read();
    QVERIFY(!expected.isNull());
    // Orientations 5 to 8 swap width and height.
    QCOMPARE(expected.size(), orientation >= 5 ? QSize(100, 160) : QSize(160, 100));

    ImageEdit edit;
    QVERIFY2(edit.LoadFromFile(file), qPrintable(edit.lastError()));
    QCOMPARE(edit.Picture().size(), expected.size());
    // difference is a test helper; the largest channel difference allowed is 8.
    QVERIFY(difference(edit.Picture(), expected).largest <= 8);

    // A reduced decode is turned the same way.
    QString error;
    // The box is half the upright size. For orientation 6 that is 100 x 160 / 2 = 50 x 80.
    const QImage reduced = ImageEdit::readPicture(file, &error, expected.size() / 2);
    QCOMPARE(reduced.size(), expected.size() / 2);
    // The reduced picture is compared with a smooth scale of Qt's result, with a looser limit of
    // 16.
    QVERIFY(difference(reduced, expected.scaled(reduced.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
                .largest
            <= 16);
}

void TestPictureReader::reducedLoadFitsTheBox()
{
    const QString file = path("reduce.jpg");
    // Fitting 1200 x 800 into 150 x 150 scales by 150 / 1200 = 0.125, which gives 150 x 100.
    QVERIFY(writeFile(file, jpegBytes(quarters(1200, 800))));
    ImageEdit edit;
    QVERIFY(edit.LoadFromFile(file, QSize(150, 150)));
    QCOMPARE(edit.Picture().size(), QSize(150, 100));

    const QString turned = path("reduce-6.jpg");
    // Shown upright, this picture is 800 x 1200, so it fits the box as 100 x 150. A blue top-left
    // pixel shows the turn was applied to the reduced picture.
    QVERIFY(writeFile(turned, withOrientation(jpegBytes(quarters(1200, 800)), 6)));
    QString error;
    const QImage picture = ImageEdit::readPicture(turned, &error, QSize(150, 150));
    QCOMPARE(picture.size(), QSize(100, 150));
    QVERIFY(near(picture.pixel(5, 5), qRgb(0, 0, 255)));

    // A box larger than the picture does not enlarge it.
    QVERIFY(edit.LoadFromFile(file, QSize(5000, 5000)));
    QCOMPARE(edit.Picture().size(), QSize(1200, 800));
}

void TestPictureReader::exifBlocksOfAllKinds_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<int>("orientation");
    const QByteArray plain = jpegBytes(quarters());
    const QByteArray big = withOrientation(plain, 6);
    // The same block in Intel byte order.
    QByteArray little = big;
    // This assumes the block written by withOrientation starts its TIFF header with "MM". Both
    // replacements swap in the same number of bytes, so the segment length stays valid.
    const qsizetype tiff = little.indexOf("MM");
    little.replace(tiff, 14, QByteArray("II\x2a\x00\x08\x00\x00\x00\x01\x00\x12\x01\x03\x00", 14));
    little.replace(tiff + 14, 6, QByteArray("\x01\x00\x00\x00\x06\x00", 6));
    // An XMP block (also APP1) before the Exif block.
    const QByteArray xmpBody("http://ns.adobe.com/xap/1.0/\0<x/>", 33);
    // The APP1 length is big-endian and counts its own two bytes: high byte 0, low byte 33 + 2 =
    // 35.
    const QByteArray xmp = QByteArray("\xFF\xE1\x00", 3) + char(xmpBody.size() + 2) + xmpBody;
    // A segment length that runs past the end of the data.
    QByteArray cut = big.left(24);

    QTest::newRow("none") << plain << 1;
    QTest::newRow("motorola") << big << 6;
    QTest::newRow("intel") << little << 6;
    // The XMP segment is placed right after the two-byte start-of-image marker, ahead of the Exif
    // segment.
    QTest::newRow("after xmp") << big.left(2) + xmp + big.mid(2) << 6;
    QTest::newRow("cut short") << cut << 1;
    // Tag value 9 is outside 1 to 8, and the expected answer is 1.
    QTest::newRow("out of range") << withOrientation(plain, 9) << 1;
    QTest::newRow("not a jpeg") << QByteArray("GIF89a......") << 1;
}

void TestPictureReader::exifBlocksOfAllKinds()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(int, orientation);
    // The parser works on raw bytes and is expected to return 1 when no valid tag is found.
    QCOMPARE(exifOrientationOfJpeg(reinterpret_cast<const uchar*>(jpeg.constData()), jpeg.size()), orientation);
}

QTEST_GUILESS_MAIN(TestPictureReader)
#include "tst_picturereader.moc"
