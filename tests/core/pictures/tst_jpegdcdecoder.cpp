#include "core/pictures/JpegDcDecoder.h"
#include "core/pictures/PictureReader.h"
#include "support/JpegLayouts.h"
#include "support/TestPictures.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using JpegLayouts::Layout;

namespace {

// Smooth colours under a fine grey texture: every block has AC symbols to
// step over, and the colour (sampled less) has no edges that its sampling
// would blur differently.
QImage texturedGradient(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int grain = ((x * 37 + y * 91) % 17) * 3 - 24;
            const auto channel = [grain](int value) { return std::clamp(value + grain, 0, 255); };
            picture.setPixel(x, y, qRgb(channel(40 + 150 * x / width), channel(200 - 120 * y / height),
                                        channel(90 + 60 * (x + y) / (width + height))));
        }
    return picture;
}

JpegDcDecoder::Outcome decodeBytes(const QByteArray& bytes, QImage* picture,
                                   const JpegDecoder::CancelCheck& cancelled = {})
{
    return JpegDcDecoder::decode(
        JpegDecoder::Source{reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(), -1}, picture, cancelled);
}

qsizetype scanStart(const QByteArray& jpeg)
{
    const qsizetype sos = jpeg.indexOf("\xFF\xDA");
    return sos < 0 ? -1 : sos + 2 + ((uchar(jpeg[sos + 2]) << 8) | uchar(jpeg[sos + 3]));
}

} // namespace

// The eighth-size decode from the DC values alone: what it gives against
// libjpeg's own eighth, what it leaves to libjpeg, and damaged data.
class TestJpegDcDecoder : public QObject {
    Q_OBJECT

private slots:
    void matchesLibjpegsEighth_data();
    void matchesLibjpegsEighth();
    void leavesOtherFilesToLibjpeg_data();
    void leavesOtherFilesToLibjpeg();
    void damagedDataIsNeverReadPastItsEnd();
    void readsFilesAndStops();
    void reducedReadsStayUprightAndReportCutFiles();
};

void TestJpegDcDecoder::matchesLibjpegsEighth_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("lumaH");
    QTest::addColumn<int>("lumaV");
    QTest::addColumn<bool>("grey");
    QTest::addColumn<int>("restartMcus");

    QTest::newRow("4:2:0") << QSize(203, 117) << 2 << 2 << false << 0;
    QTest::newRow("4:2:2") << QSize(203, 117) << 2 << 1 << false << 0;
    QTest::newRow("4:4:4") << QSize(203, 117) << 1 << 1 << false << 0;
    QTest::newRow("grey") << QSize(203, 117) << 1 << 1 << true << 0;
    QTest::newRow("4:2:0, whole blocks") << QSize(256, 128) << 2 << 2 << false << 0;
    QTest::newRow("4:2:2, smaller than a block") << QSize(5, 3) << 2 << 1 << false << 0;
    QTest::newRow("4:2:0, restart every MCU") << QSize(203, 117) << 2 << 2 << false << 1;
    // 7 MCUs per restart interval: the markers' numbers wrap from 7 to 0.
    QTest::newRow("4:2:2, restart every 7 MCUs") << QSize(400, 300) << 2 << 1 << false << 7;
    QTest::newRow("grey, restart every 5 blocks") << QSize(203, 117) << 1 << 1 << true << 5;
}

void TestJpegDcDecoder::matchesLibjpegsEighth()
{
    QFETCH(QSize, size);
    QFETCH(int, lumaH);
    QFETCH(int, lumaV);
    QFETCH(bool, grey);
    QFETCH(int, restartMcus);
    Layout layout;
    layout.lumaH = lumaH;
    layout.lumaV = lumaV;
    layout.grey = grey;
    layout.restartMcus = restartMcus;
    const QByteArray jpeg = JpegLayouts::write(texturedGradient(size.width(), size.height()), layout);
    QVERIFY(!jpeg.isEmpty());
    const QImage expected = JpegLayouts::libjpegEighth(jpeg);
    QVERIFY(!expected.isNull());

    QImage decoded;
    QCOMPARE(decodeBytes(jpeg, &decoded), JpegDcDecoder::Outcome::Decoded);
    QCOMPARE(decoded.size(), expected.size());
    QCOMPARE(decoded.format(), QImage::Format_RGB32);
    // Each pixel is its block's mean, as libjpeg gives it. Colour sampled
    // at half the rows and columns is the mean of its 16 x 16 pixels here,
    // where libjpeg gives each quarter of them its own (from four
    // coefficients): close, not equal.
    const bool quarters = !grey && lumaH == 2 && lumaV == 2;
    const bool halves = !grey && lumaH * lumaV == 2;
    const TestPictures::PixelDifference difference = TestPictures::difference(decoded, expected);
    QVERIFY2(difference.largest <= (quarters ? 20 : halves ? 12 : 1) && difference.mean < (quarters ? 5.0 : 2.0),
             qPrintable(QString("largest %1, mean %2").arg(difference.largest).arg(difference.mean)));
}

void TestJpegDcDecoder::leavesOtherFilesToLibjpeg_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QImage picture = texturedGradient(160, 96);
    Layout progressive;
    progressive.progressive = true;
    Layout arithmetic;
    arithmetic.arithmetic = true;
    Layout restarts;
    restarts.restartMcus = 2;
    const QByteArray plain = JpegLayouts::write(picture, Layout());
    const QByteArray withRestarts = JpegLayouts::write(picture, restarts);
    QByteArray missingMarker = withRestarts;
    const qsizetype marker = missingMarker.indexOf("\xFF\xD1", scanStart(missingMarker));
    QVERIFY(marker > 0);
    missingMarker.remove(marker, 2);
    QByteArray wrongMarker = withRestarts;
    wrongMarker[marker + 1] = char(0xD5);

    QTest::newRow("progressive") << JpegLayouts::write(picture, progressive);
    QTest::newRow("arithmetic") << JpegLayouts::write(picture, arithmetic);
    QTest::newRow("cut in the data") << plain.left(scanStart(plain) + 200);
    QTest::newRow("cut before its end marker") << plain.left(plain.size() - 2);
    QTest::newRow("restart marker missing") << missingMarker;
    QTest::newRow("restart marker out of turn") << wrongMarker;
    QTest::newRow("not a jpeg") << QByteArray("GIF89a not a jpeg at all");
    QTest::newRow("empty") << QByteArray();
}

void TestJpegDcDecoder::leavesOtherFilesToLibjpeg()
{
    QFETCH(QByteArray, bytes);
    QImage decoded;
    QCOMPARE(decodeBytes(bytes, &decoded), JpegDcDecoder::Outcome::NotHandled);
    QVERIFY(decoded.isNull());
}

void TestJpegDcDecoder::damagedDataIsNeverReadPastItsEnd()
{
    // Bytes flipped all through the file, and the file cut everywhere: each
    // gives a picture of the right size or is left to libjpeg (the
    // sanitizer build checks that nothing is read outside the data).
    Layout restarts;
    restarts.restartMcus = 3;
    for (const Layout& layout : {Layout(), restarts}) {
        const QByteArray jpeg = JpegLayouts::write(texturedGradient(120, 72), layout);
        const QSize eighth(15, 9);
        int decodedCount = 0;
        const qsizetype scan = scanStart(jpeg);
        for (qsizetype at = 2; at < jpeg.size(); at += 3) {
            // Flips in the markers change the size or tables; only the data's here.
            QByteArray flipped = jpeg;
            if (at < scan)
                flipped = jpeg.left(at);
            flipped[at] = char(flipped[at] ^ 0x5A);
            for (const QByteArray& damaged : {flipped, jpeg.left(at)}) {
                QImage decoded;
                const JpegDcDecoder::Outcome outcome = decodeBytes(damaged, &decoded);
                QVERIFY(outcome != JpegDcDecoder::Outcome::Cancelled);
                if (outcome == JpegDcDecoder::Outcome::Decoded) {
                    QCOMPARE(decoded.size(), eighth);
                    ++decodedCount;
                }
            }
        }
        // Flipped bits in the data mostly still decode (to other values).
        QVERIFY(decodedCount > 0);
    }
}

void TestJpegDcDecoder::readsFilesAndStops()
{
    // Larger than the pieces a file is read in, so that the data is held
    // and refilled several times, after metadata that is stepped over.
    QTemporaryDir dir;
    const QString path = dir.filePath("big.jpg");
    Layout layout;
    layout.quality = 100;
    layout.lumaH = layout.lumaV = 1;   // every sample kept: equal to libjpeg's eighth
    const QByteArray jpeg =
        TestPictures::withMetadata(JpegLayouts::write(TestPictures::pattern(1600, 1200), layout), 200 * 1024);
    QVERIFY(jpeg.size() > 1024 * 1024);
    QVERIFY(TestPictures::writeFile(path, jpeg));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const JpegDecoder::Source source{nullptr, file.size(), file.handle()};

    QImage fromFile, fromMemory;
    QCOMPARE(JpegDcDecoder::decode(source, &fromFile), JpegDcDecoder::Outcome::Decoded);
    QCOMPARE(decodeBytes(jpeg, &fromMemory), JpegDcDecoder::Outcome::Decoded);
    QCOMPARE(fromFile, fromMemory);
    const TestPictures::PixelDifference difference = TestPictures::difference(fromFile, JpegLayouts::libjpegEighth(jpeg));
    QVERIFY2(difference.largest <= 1, qPrintable(QString::number(difference.largest)));
    // libjpeg, reading the same file, steps over the metadata alike.
    JpegDecoder fileDecoder, memoryDecoder;
    QImage wholeFromFile, wholeFromMemory;
    QVERIFY2(fileDecoder.readHeader(file.handle(), file.size()), qPrintable(fileDecoder.errorString()));
    QCOMPARE(fileDecoder.decode(fileDecoder.size(), 1, &wholeFromFile), JpegDecoder::Outcome::Decoded);
    QVERIFY(memoryDecoder.readHeader(reinterpret_cast<const uchar*>(jpeg.constData()), jpeg.size()));
    QCOMPARE(memoryDecoder.decode(memoryDecoder.size(), 1, &wholeFromMemory), JpegDecoder::Outcome::Decoded);
    QCOMPARE(wholeFromFile, wholeFromMemory);

    int asked = 0;
    QImage stopped;
    QCOMPARE(JpegDcDecoder::decode(source, &stopped, [&asked] { return ++asked == 3; }),
             JpegDcDecoder::Outcome::Cancelled);
    QVERIFY(stopped.isNull());
}

void TestJpegDcDecoder::reducedReadsStayUprightAndReportCutFiles()
{
    // Through the reader: an eighth of a portrait file comes upright, and a
    // cut file is reported as libjpeg reports it, not shown half grey.
    QTemporaryDir dir;
    const QByteArray plain = JpegLayouts::write(TestPictures::quarters(320, 160), Layout());
    QVERIFY(TestPictures::writeFile(dir.filePath("portrait.jpg"), TestPictures::withOrientation(plain, 6)));
    QString error;
    const QImage upright = PictureReader::read(dir.filePath("portrait.jpg"), &error, QSize(20, 40));
    QCOMPARE(upright.size(), QSize(20, 40));
    // Turned a quarter clockwise: blue top left, red top right.
    const QList<QRgb> corners = TestPictures::cornerColours(upright);
    QVERIFY(TestPictures::near(corners[0], qRgb(0, 0, 255)));
    QVERIFY(TestPictures::near(corners[1], qRgb(255, 0, 0)));
    QVERIFY(TestPictures::near(corners[2], qRgb(255, 255, 255)));
    QVERIFY(TestPictures::near(corners[3], qRgb(0, 255, 0)));

    QVERIFY(TestPictures::writeFile(dir.filePath("cut.jpg"), plain.left(plain.size() * 2 / 3)));
    QVERIFY(PictureReader::read(dir.filePath("cut.jpg"), &error, QSize(40, 20)).isNull());
    QVERIFY2(error.contains("Premature end"), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestJpegDcDecoder)
#include "tst_jpegdcdecoder.moc"
