/*
 * Exercises ImageEdit from loading through editing to saving and drawing. The pictures are made in
 * memory by the helpers below and written into one temporary folder shared by every test. Loading
 * tests check format detection by content, the error text in lastError(), that the picture is
 * unchanged after a failed load, Exif orientation judged by Qt's own auto-transform, and reduced
 * loading into a box. Editing tests compare pixels: quarter turns must move every pixel exactly,
 * other angles grow the canvas on white, and crop, resize and colour conversions are checked by
 * size and sampled colours. Saving tests check JPEG quality, that a failed save leaves the old
 * file in place, and the static geometry helpers.
 */
#include "core/ImageEdit.h"
#include "core/PictureReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Encodes into memory rather than into a file, so tests can splice extra segments into the bytes
// before writing them. Quality 95 keeps the colours within the tolerance of near().
QByteArray jpegBytes(const QImage& picture, int quality = 95)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(picture);
    return bytes;
}

// The JPEG with an Exif block holding only the orientation tag, right after
// the start marker, as cameras write it.
QByteArray withOrientation(const QByteArray& jpeg, int orientation)
{
    QByteArray tiff("MM\x00\x2a\x00\x00\x00\x08", 8); // big-endian, first directory at 8
    tiff += QByteArray("\x00\x01", 2);                // one entry
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8); // orientation, SHORT, count 1
    // The SHORT value takes the first two of the entry's four value bytes, high byte first, so
    // values 1 to 8 go in the second byte; the remaining two bytes are padding.
    tiff += char(0);
    tiff += char(orientation);
    tiff += QByteArray(2, '\0');
    tiff += QByteArray(4, '\0'); // no next directory
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    // The segment length counts its own two length bytes but not the marker, hence the + 2. It is
    // written high byte first.
    const int length = int(body.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    // left(2) is the start-of-image marker. The new segment goes directly after it, ahead of
    // everything the encoder wrote.
    return jpeg.left(2) + segment + body + jpeg.mid(2);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure, just as a failed open does.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty array, which then fails any comparison with real content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Four flat quarters: red, green / blue, white. Wider than tall.
QImage quarters(int width = 64, int height = 32)
{
    // The right and bottom parts use width - width / 2 and height - height / 2, so odd sizes are
    // still fully covered. For example, width 67 splits into 33 and 34.
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::green);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, Qt::blue);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::white);
    return picture;
}

// A picture in which every pixel differs, for exact comparisons.
QImage pattern(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x * y) % 256));
    return picture;
}

// Compares each colour channel on its own and ignores alpha. The default of 40 allows for JPEG
// loss in flat colours.
bool near(QRgb a, QRgb b, int tolerance = 40)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The colour near each corner, inset so that JPEG edges do not matter.
QList<QRgb> cornerColours(const QImage& picture)
{
    // The order is top-left, top-right, bottom-left, bottom-right; the corner indices in the tests
    // follow this order.
    const int w = picture.width(), h = picture.height();
    return {picture.pixel(3, 3), picture.pixel(w - 4, 3), picture.pixel(3, h - 4), picture.pixel(w - 4, h - 4)};
}

} // namespace

class TestImageEdit : public QObject {
    Q_OBJECT

private slots:
    // One folder serves every test. The tests write under distinct file names, so they do not
    // overwrite each other.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void loadsPictureFormats_data();
    void loadsPictureFormats();
    void loadErrorsKeepThePicture_data();
    void loadErrorsKeepThePicture();
    void picturesOverQtsDefaultLimitLoad();
    void exifOrientationIsShownUpright_data();
    void exifOrientationIsShownUpright();
    void reducedLoadFitsTheBox();

    void quarterTurnsAreExact_data();
    void quarterTurnsAreExact();
    void fourQuarterTurnsGiveThePictureBack_data();
    void fourQuarterTurnsGiveThePictureBack();
    void otherAnglesEnlargeOnWhite();

    void cropClipsAndOrdersCorners_data();
    void cropClipsAndOrdersCorners();
    void resizeKeepsAspect_data();
    void resizeKeepsAspect();
    void colourConversions();

    void savesJpegAtTheQuality();
    void failedSaveKeepsTheOldFile();
    void saveIntoAFileAsFolderFails();

    void fitRectangleCentresThePicture();
    void twipsToDevice();
    void drawToDcDrawsTheSourcePart();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestImageEdit::loadsPictureFormats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRgb>("topLeft");

    // At 40 by 20, the red quarter covers the top-left pixel that every row checks.
    const QImage picture = quarters(40, 20);
    QTest::newRow("jpeg") << "a.jpg" << jpegBytes(picture) << QSize(40, 20) << qRgb(255, 0, 0);
    QByteArray png;
    // The PNG bytes from the first pass are kept for the misnamed-file row below.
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
    QTest::newRow("gif") << "a.gif" << gif << QSize(2, 1) << qRgb(255, 0, 0);
    // The content decides, not the name.
    QTest::newRow("png named .jpg") << "png.jpg" << png << QSize(40, 20) << qRgb(255, 0, 0);
}

void TestImageEdit::loadsPictureFormats()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(QRgb, topLeft);
    QVERIFY(writeFile(path(name), bytes));

    ImageEdit edit;
    // CanLoad is asked first, so every file that loads must also be reported as loadable.
    QVERIFY(edit.CanLoad(path(name)));
    QVERIFY2(edit.LoadFromFile(path(name)), qPrintable(edit.lastError()));
    QCOMPARE(QSize(edit.Width(), edit.Height()), size);
    QVERIFY(near(edit.Picture().pixel(0, 0), topLeft));
    // A successful load must leave lastError empty.
    QVERIFY(edit.lastError().isEmpty());
}

void TestImageEdit::loadErrorsKeepThePicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // null: no file
    QTest::addColumn<QString>("reason");

    const QByteArray jpeg = jpegBytes(pattern(300, 200));
    QTest::newRow("missing") << "missing.jpg" << QByteArray() << "No such file or directory";
    // QByteArray("") is empty but not null, so this row writes a zero-length file instead of no
    // file.
    QTest::newRow("empty") << "empty.jpg" << QByteArray("") << "empty";
    QTest::newRow("truncated jpeg") << "cut.jpg" << jpeg.left(jpeg.size() / 2) << "Premature end";
    // An empty reason is contained in every string, so these rows only require that some error is
    // given.
    QTest::newRow("text named .jpg") << "text.jpg" << QByteArray("not a picture\n") << "";
    QTest::newRow("text named .png") << "text.png" << QByteArray("not a picture either\n") << "";

    // A JPEG whose frame header claims 65000 x 65000 pixels (16 GB decoded).
    QByteArray huge = jpeg;
    // indexOf finds the first baseline frame marker. frame + 5 skips the marker, the two length
    // bytes and the precision byte, which reaches the height and width.
    const qsizetype frame = huge.indexOf("\xFF\xC0");
    QVERIFY(frame > 0);
    huge.replace(frame + 5, 4, QByteArray("\xFD\xE8\xFD\xE8", 4));
    QTest::newRow("jpeg of 65000 x 65000") << "huge.jpg" << huge << "too large";

    // A PNG whose header claims 100000 x 100000 pixels (40 GB decoded).
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    const QByteArray header = QByteArray("IHDR") + QByteArray("\x00\x01\x86\xA0\x00\x01\x86\xA0\x08\x02\x00\x00\x00", 13);
    quint32 crc = 0xFFFFFFFF; // CRC-32 of type and data, as PNG wants it
    for (const char byte : header) {
        crc ^= quint8(byte);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in only for set bits, one bit per pass.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    // The chunk is the length, then type and data, then the CRC written high byte first. No image
    // data follows, and the row expects the error to name the size.
    png += QByteArray("\x00\x00\x00\x0D", 4) + header;
    for (int shift = 24; shift >= 0; shift -= 8)
        png += char((crc >> shift) & 0xFF);
    QTest::newRow("png of 100000 x 100000") << "huge.png" << png << "too large";
}

void TestImageEdit::loadErrorsKeepThePicture()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // For the missing row the array is null and no file is written.
    if (!bytes.isNull())
        QVERIFY(writeFile(path(name), bytes));

    ImageEdit edit;
    const QImage before = pattern(10, 5);
    // A known picture is set first, so the test can show that a failed load leaves it in place.
    edit.SetPicture(before);
    QVERIFY(!edit.LoadFromFile(path(name)));
    QVERIFY(!edit.lastError().isEmpty());
    QVERIFY2(edit.lastError().contains(reason, Qt::CaseInsensitive), qPrintable(edit.lastError()));
    QCOMPARE(edit.Picture(), before);

    QString error;
    // The static reader must fail on the same file and give the same error text as the instance.
    QVERIFY(ImageEdit::readPicture(path(name), &error).isNull());
    QCOMPARE(error, edit.lastError());
}

void TestImageEdit::picturesOverQtsDefaultLimitLoad()
{
    // 8200 x 8200 pixels take 269 MB decoded, over the 256 MB Qt accepts by default.
    QVERIFY(PictureReader::allocationLimit() > 512LL * 1024 * 1024);
    // The limit must be well above the 269 MB this picture needs; otherwise the load below would
    // fail on the limit instead of testing it. Quality 0 asks Qt's PNG writer for its strongest
    // compression, which keeps the single-colour file small.
    QImage big(8200, 8200, QImage::Format_RGB32);
    big.fill(qRgb(10, 200, 30));
    QVERIFY(big.save(path("big.png"), "png", 0));
    // Releases the in-memory copy before the load makes a second one.
    big = QImage();

    ImageEdit edit;
    QVERIFY2(edit.LoadFromFile(path("big.png")), qPrintable(edit.lastError()));
    QCOMPARE(edit.Picture().size(), QSize(8200, 8200));
    // Removed at once so that the large file does not stay in the shared folder during later
    // tests.
    QFile::remove(path("big.png"));
}

void TestImageEdit::exifOrientationIsShownUpright_data()
{
    QTest::addColumn<int>("orientation");
    // Covers all eight Exif orientation values, including 1, which needs no change.
    for (int orientation = 1; orientation <= 8; ++orientation)
        QTest::addRow("orientation %d", orientation) << orientation;
}

void TestImageEdit::exifOrientationIsShownUpright()
{
    QFETCH(int, orientation);
    const QString file = path(QString("turned-%1.jpg").arg(orientation));
    QVERIFY(writeFile(file, withOrientation(jpegBytes(quarters()), orientation)));

    // Qt's own reader is the independent judge of what upright means.
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QImage expected = reader.read();
    QVERIFY(!expected.isNull());

    ImageEdit edit;
    QVERIFY2(edit.LoadFromFile(file), qPrintable(edit.lastError()));
    // Size and four corners are enough, because each quarter has its own colour: any wrong flip or
    // turn moves at least one colour to another corner.
    QCOMPARE(edit.Picture().size(), expected.size());
    const QList<QRgb> got = cornerColours(edit.Picture());
    const QList<QRgb> want = cornerColours(expected);
    for (int corner = 0; corner < 4; ++corner)
        QVERIFY2(near(got[corner], want[corner]), qPrintable(QString("corner %1").arg(corner)));

    if (orientation == 6) {
        // Turned a quarter clockwise to show: the stored bottom-left (blue)
        // is now at the top left, the picture stands upright.
        QCOMPARE(edit.Picture().size(), QSize(32, 64));
        QVERIFY(near(got[0], qRgb(0, 0, 255)));
        QVERIFY(near(got[1], qRgb(255, 0, 0)));
    }
}

void TestImageEdit::reducedLoadFitsTheBox()
{
    const QString file = path("reduce.jpg");
    // 1200 by 800 into a 150 box: the width limits, 150 / 1200 = 0.125, giving 150 by 100.
    QVERIFY(writeFile(file, jpegBytes(quarters(1200, 800))));
    ImageEdit edit;
    QVERIFY(edit.LoadFromFile(file, QSize(150, 150)));
    QCOMPARE(edit.Picture().size(), QSize(150, 100));

    const QString turned = path("reduce-6.jpg");
    QVERIFY(writeFile(turned, withOrientation(jpegBytes(quarters(1200, 800)), 6)));
    QString error;
    const QImage picture = ImageEdit::readPicture(turned, &error, QSize(150, 150));
    // With orientation 6 the upright picture is 800 by 1200, so the same box gives 100 by 150. The
    // blue quarter is then at the top left, showing that the box is applied after turning.
    QCOMPARE(picture.size(), QSize(100, 150));
    QVERIFY(near(picture.pixel(5, 5), qRgb(0, 0, 255)));

    // A box larger than the picture does not enlarge it.
    QVERIFY(edit.LoadFromFile(file, QSize(5000, 5000)));
    QCOMPARE(edit.Picture().size(), QSize(1200, 800));
}

void TestImageEdit::quarterTurnsAreExact_data()
{
    QTest::addColumn<double>("degrees");
    QTest::addColumn<int>("quarters"); // clockwise
    QTest::newRow("90") << 90.0 << 1;
    QTest::newRow("180") << 180.0 << 2;
    QTest::newRow("270") << 270.0 << 3;
    // Angles reduce modulo 360 to a number of clockwise quarters: -90 gives three, 450 gives one,
    // and 3150 = 8 * 360 + 270 gives three.
    QTest::newRow("-90") << -90.0 << 3;
    QTest::newRow("450") << 450.0 << 1;
    QTest::newRow("3150") << 3150.0 << 3;
    QTest::newRow("360") << 360.0 << 0;
    QTest::newRow("-720") << -720.0 << 0;
}

void TestImageEdit::quarterTurnsAreExact()
{
    QFETCH(double, degrees);
    QFETCH(int, quarters);
    // 67 and 41 are odd and unequal, so an off-by-one error or a missed swap of width and height
    // shows up.
    const QImage source = pattern(67, 41);
    ImageEdit edit;
    edit.SetPicture(source);
    edit.Rotate(degrees);
    const QImage turned = edit.Picture();
    QCOMPARE(turned.size(), quarters % 2 ? source.size().transposed() : source.size());
    const int w = source.width(), h = source.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Where pixel (x, y) goes when turned clockwise.
            const QPoint to = quarters == 1 ? QPoint(h - 1 - y, x)
                : quarters == 2             ? QPoint(w - 1 - x, h - 1 - y)
                : quarters == 3             ? QPoint(y, w - 1 - x)
                                            : QPoint(x, y);
            // Pixels are compared exactly, so a quarter turn must copy pixels without any
            // resampling.
            if (turned.pixel(to) != source.pixel(x, y))
                QFAIL(qPrintable(QString("pixel %1,%2 moved wrongly").arg(x).arg(y)));
        }
    }
}

void TestImageEdit::fourQuarterTurnsGiveThePictureBack_data()
{
    QTest::addColumn<QImage>("picture");
    const QImage source = pattern(301, 123);
    QTest::newRow("rgb32") << source;
    QTest::newRow("argb32") << source.convertToFormat(QImage::Format_ARGB32);
    QTest::newRow("grey") << source.convertToFormat(QImage::Format_Grayscale8);
    QTest::newRow("rgb888") << source.convertToFormat(QImage::Format_RGB888);
    QTest::newRow("mono") << source.convertToFormat(QImage::Format_Mono);
    // Large enough for the memory kept between pictures.
    QTest::newRow("large") << pattern(2003, 1501);
}

void TestImageEdit::fourQuarterTurnsGiveThePictureBack()
{
    QFETCH(QImage, picture);
    ImageEdit edit;
    edit.SetPicture(picture);
    for (int turn = 0; turn < 4; ++turn) {
        // Alternating 90 and -270 checks that both give the same quarter turn. The size flips to
        // transposed and back with each call.
        edit.Rotate(turn % 2 ? -270.0 : 90.0);
        QCOMPARE(edit.Picture().size(), turn % 2 ? picture.size() : picture.size().transposed());
    }
    QCOMPARE(edit.Picture(), picture);
}

void TestImageEdit::otherAnglesEnlargeOnWhite()
{
    ImageEdit edit;
    QImage black(200, 100, QImage::Format_RGB32);
    black.fill(Qt::black);
    edit.SetPicture(black);
    edit.Rotate(45.0);
    // (200 + 100) / sqrt(2) = 212.1 both ways.
    QVERIFY(qAbs(edit.Width() - 213) <= 1);
    QVERIFY(qAbs(edit.Height() - 213) <= 1);
    const QImage turned = edit.Picture();
    // The corners of the enlarged canvas lie outside the turned band, so they must be the white
    // fill.
    QCOMPARE(turned.pixel(1, 1), qRgb(255, 255, 255));
    QCOMPARE(turned.pixel(turned.width() - 2, turned.height() - 2), qRgb(255, 255, 255));
    // The centre of the canvas stays inside the black band.
    QCOMPARE(turned.pixel(turned.width() / 2, turned.height() / 2), qRgb(0, 0, 0));
    // Clockwise: the top-right corner of the black band has swung down to the right,
    // so the right edge is black just below the middle.
    QVERIFY(qGray(turned.pixel(turned.width() - 40, turned.height() / 2 + 30)) < 60);
}

void TestImageEdit::cropClipsAndOrdersCorners_data()
{
    QTest::addColumn<QRect>("corners"); // left, top, right, bottom as x1, y1, x2, y2
    QTest::addColumn<QRect>("kept");
    QTest::newRow("inside") << QRect(QPoint(10, 5), QPoint(30, 25)) << QRect(10, 5, 20, 20);
    QTest::newRow("dragged backwards") << QRect(QPoint(30, 25), QPoint(10, 5)) << QRect(10, 5, 20, 20);
    // The corners are clipped to the picture before cutting, so the kept rectangle never reaches
    // past 67 by 41.
    QTest::newRow("past the edges") << QRect(QPoint(-20, -20), QPoint(500, 15)) << QRect(0, 0, 67, 15);
    // x2 = 67 equals the width, so right and bottom are exclusive edges: 0 to 67 keeps all 67
    // columns, just as 10 to 30 keeps 20.
    QTest::newRow("whole") << QRect(QPoint(0, 0), QPoint(67, 41)) << QRect(0, 0, 67, 41);
    // When nothing is left after clipping, Crop returns false, leaves the picture as it was and
    // sets lastError.
    QTest::newRow("outside") << QRect(QPoint(100, 100), QPoint(200, 200)) << QRect();
    QTest::newRow("empty") << QRect(QPoint(10, 10), QPoint(10, 30)) << QRect();
}

void TestImageEdit::cropClipsAndOrdersCorners()
{
    QFETCH(QRect, corners);
    QFETCH(QRect, kept);
    const QImage source = pattern(67, 41);
    ImageEdit edit;
    edit.SetPicture(source);
    // A QRect built from two points keeps them as given, even when reversed, so left() can exceed
    // right() and Crop receives the corners in drag order.
    const bool cut = edit.Crop(corners.left(), corners.top(), corners.right(), corners.bottom());
    QCOMPARE(cut, !kept.isNull());
    QCOMPARE(edit.Picture(), kept.isNull() ? source : source.copy(kept));
    QCOMPARE(edit.lastError().isEmpty(), cut);
}

void TestImageEdit::resizeKeepsAspect_data()
{
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<bool>("keepAspect");
    QTest::addColumn<QSize>("result");
    QTest::newRow("exact") << QSize(400, 300) << QSize(200, 150) << true << QSize(200, 150);
    // With the aspect kept, the picture fits inside the box: 200 / 400 and 200 / 300 give the
    // smaller factor 0.5, so the result is 200 by 150.
    QTest::newRow("box taller") << QSize(400, 300) << QSize(200, 200) << true << QSize(200, 150);
    // Here 400 / 400 = 1 and 150 / 300 = 0.5, so the smaller factor 0.5 again gives 200 by 150.
    QTest::newRow("box wider") << QSize(400, 300) << QSize(400, 150) << true << QSize(200, 150);
    // Web copy: width 1024, height 2000 / 3000 * 1024 = 682.67 rounded by the caller.
    QTest::newRow("rounded by caller") << QSize(3000, 2000) << QSize(1024, 683) << true << QSize(1024, 683);
    QTest::newRow("portrait") << QSize(2000, 3000) << QSize(640, 960) << true << QSize(640, 960);
    QTest::newRow("stretched") << QSize(400, 300) << QSize(100, 100) << false << QSize(100, 100);
}

void TestImageEdit::resizeKeepsAspect()
{
    QFETCH(QSize, from);
    QFETCH(QSize, asked);
    QFETCH(bool, keepAspect);
    QFETCH(QSize, result);
    ImageEdit edit;
    edit.SetPicture(quarters(from.width(), from.height()));
    edit.Resize(asked.width(), asked.height(), keepAspect);
    QCOMPARE(edit.Picture().size(), result);
    // The top-left pixel must stay red, which shows that the whole picture was scaled rather than
    // cut.
    QVERIFY(near(edit.Picture().pixel(2, 2), qRgb(255, 0, 0)));
}

void TestImageEdit::colourConversions()
{
    QImage transparent(20, 10, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    transparent.setPixel(0, 0, qRgba(200, 30, 40, 255));
    ImageEdit edit;
    edit.SetPicture(transparent);
    // The expected result is 24-bit without alpha: the opaque pixel keeps its colour and
    // transparent pixels become white.
    edit.SetColorFormat(24, 2, true);
    QCOMPARE(edit.Picture().depth(), 24);
    QVERIFY(!edit.Picture().hasAlphaChannel());
    QCOMPARE(edit.Picture().pixel(0, 0), qRgb(200, 30, 40));
    QCOMPARE(edit.Picture().pixel(5, 5), qRgb(255, 255, 255));

    edit.SetPicture(quarters());
    edit.GreyScale();
    for (const QRgb pixel : cornerColours(edit.Picture()))
        QVERIFY(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel));
    // (60, 30) lies in the white quarter of the default 64 by 32 picture.
    QVERIFY(qGray(edit.Picture().pixel(60, 30)) > 250); // white stays white

    edit.SetPicture(pattern(64, 64));
    edit.BlackAndWhite();
    const QImage bw = edit.Picture();
    QCOMPARE(bw.size(), QSize(64, 64));
    int black = 0;
    for (int y = 0; y < bw.height(); ++y) {
        for (int x = 0; x < bw.width(); ++x) {
            // Alpha is masked off so that only the colour is compared.
            const QRgb pixel = bw.pixel(x, y) & 0xFFFFFF;
            QVERIFY(pixel == 0 || pixel == 0xFFFFFF);
            black += pixel == 0;
        }
    }
    // Both colours must appear, so the conversion is neither all black nor all white.
    QVERIFY(black > 0 && black < 64 * 64);
}

void TestImageEdit::savesJpegAtTheQuality()
{
    ImageEdit edit;
    edit.SetPicture(pattern(300, 200));
    // The file's name does not choose the format: a .gif file then holds JPEG data.
    edit.setJpegQuality(10);
    QVERIFY2(edit.SaveToFile(path("low.gif"), ImageEdit::Jpeg), qPrintable(edit.lastError()));
    edit.setJpegQuality(95);
    QVERIFY(edit.SaveToFile(path("high.gif"), ImageEdit::Jpeg));
    const QByteArray low = readFile(path("low.gif"));
    const QByteArray high = readFile(path("high.gif"));
    // The file must begin with the JPEG start-of-image marker followed by another marker byte.
    QVERIFY(low.startsWith("\xFF\xD8\xFF"));
    // For this detailed pattern, quality 95 must give more than twice the bytes of quality 10,
    // which shows that the setting reaches the encoder.
    QVERIFY(high.size() > low.size() * 2);
    // Qt detects the format from the content, so the file is found to be JPEG despite its .gif
    // name.
    QCOMPARE(QImageReader::imageFormat(path("high.gif")), QByteArray("jpeg"));

    ImageEdit reloaded;
    QVERIFY(reloaded.LoadFromFile(path("high.gif")));
    QCOMPARE(reloaded.Picture().size(), QSize(300, 200));
}

void TestImageEdit::failedSaveKeepsTheOldFile()
{
    const QString file = path("keep.jpg");
    const QByteArray old = jpegBytes(quarters());
    QVERIFY(writeFile(file, old));
    // JPEG cannot hold pictures wider than 65500 pixels: the encoder fails
    // after the file has been opened, whoever runs the test.
    ImageEdit edit;
    QImage wide(70000, 1, QImage::Format_RGB32);
    wide.fill(Qt::gray);
    edit.SetPicture(wide);
    QVERIFY(!edit.SaveToFile(file, ImageEdit::Jpeg));
    QVERIFY(!edit.lastError().isEmpty());
    QCOMPARE(readFile(file), old);
    // Only keep.jpg may remain, with no temporary or partial file beside it. Hidden is included so
    // that dot-named leftovers would be listed too.
    QCOMPARE(QDir(m_dir.path()).entryList({"keep*"}, QDir::Files | QDir::Hidden), QStringList{"keep.jpg"});

    // An ImageEdit with no picture must refuse to save and must leave the existing file untouched.
    ImageEdit empty;
    QVERIFY(!empty.SaveToFile(file, ImageEdit::Jpeg));
    QCOMPARE(readFile(file), old);
}

void TestImageEdit::saveIntoAFileAsFolderFails()
{
    QVERIFY(writeFile(path("plain.txt"), "text"));
    ImageEdit edit;
    edit.SetPicture(quarters());
    // The parent in this path is a regular file, so the file cannot be created.
    QVERIFY(!edit.SaveToFile(path("plain.txt/picture.jpg"), ImageEdit::Jpeg));
    QVERIFY(!edit.lastError().isEmpty());
    QCOMPARE(readFile(path("plain.txt")), QByteArray("text"));
}

void TestImageEdit::fitRectangleCentresThePicture()
{
    // A 2:1 picture in a 400 square scales to 400 by 200 and is centred with 100 above it.
    QCOMPARE(ImageEdit::FitRectangle(QRect(0, 0, 400, 400), QSize(200, 100)), QRect(0, 100, 400, 200));
    // 100 by 200 into 300 by 100 at (10, 20): the factor 0.5 gives 50 by 100, placed at 10 + (300
    // - 50) / 2 = 135.
    QCOMPARE(ImageEdit::FitRectangle(QRect(10, 20, 300, 100), QSize(100, 200)), QRect(135, 20, 50, 100));
    // A picture smaller than the box is enlarged to fill the 50 square.
    QCOMPARE(ImageEdit::FitRectangle(QRect(0, 0, 50, 50), QSize(10, 10)), QRect(0, 0, 50, 50));
    // With false as the third argument, the box comes back unchanged.
    QCOMPARE(ImageEdit::FitRectangle(QRect(0, 0, 300, 100), QSize(100, 200), false), QRect(0, 0, 300, 100));
}

void TestImageEdit::twipsToDevice()
{
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(11811); // 300 dots per inch
    device.setDotsPerMeterY(3780);  // 96 dots per inch
    QCOMPARE(device.logicalDpiX(), 300);
    QCOMPARE(device.logicalDpiY(), 96);
    // An inch is 1440 twips, so 1440 gives the dots per inch on each axis. 720 twips is half an
    // inch, 150 dots at 300 dpi, and 15 * 96 / 1440 = 1.
    QCOMPARE(ImageEdit::TwipsToDevice(device, QPoint(1440, 1440)), QPoint(300, 96));
    QCOMPARE(ImageEdit::TwipsToDevice(device, QPoint(720, 15)), QPoint(150, 1));
}

void TestImageEdit::drawToDcDrawsTheSourcePart()
{
    ImageEdit edit;
    edit.SetPicture(quarters(64, 32));
    QImage page(100, 60, QImage::Format_RGB32);
    page.fill(Qt::black);
    QPainter painter(&page);
    // The white quarter, drawn enlarged into the right part of the page.
    edit.DrawToDC(painter, QRect(50, 0, 50, 60), QRect(32, 16, 32, 16));
    painter.end();
    // Outside the target, the page stays black.
    QCOMPARE(page.pixel(10, 30), qRgb(0, 0, 0));
    QCOMPARE(page.pixel(75, 30), qRgb(255, 255, 255));
    // A pixel near the target's top-left corner must also be white, so the source offset is
    // honoured and no red or green is drawn there.
    QCOMPARE(page.pixel(52, 2), qRgb(255, 255, 255));
}

QTEST_GUILESS_MAIN(TestImageEdit)
#include "tst_imageedit.moc"
