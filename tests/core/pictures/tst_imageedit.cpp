/*
 * Tests ImageEdit: rotation, cropping, resizing, colour conversion and saving, plus the static
 * helpers FitRectangle, TwipsToDevice and DrawToDC. Each test loads a picture built by
 * TestPictures with SetPicture, applies one edit, and reads the result back through Picture(),
 * Width(), Height() or lastError(). Quarter turns are checked pixel by pixel against the expected
 * mapping, and other angles by the size and the white fill. Saves go to a temporary folder that
 * initTestCase checks was made.
 */
#include "core/pictures/ImageEdit.h"
#include "support/TestPictures.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace TestPictures;

// The edits of the image-edit object, its saving and its drawing helpers.
class TestImageEdit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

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

void TestImageEdit::quarterTurnsAreExact_data()
{
    QTest::addColumn<double>("degrees");
    QTest::addColumn<int>("quarters"); // clockwise
    // Angles reduce to clockwise quarter turns: 450 = 360 + 90 is one, 3150 = 8 * 360 + 270 is
    // three, -90 is three.
    QTest::newRow("90") << 90.0 << 1;
    QTest::newRow("180") << 180.0 << 2;
    QTest::newRow("270") << 270.0 << 3;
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
    // Odd and unequal sides make an off-by-one in the mapping or a missed swap of width and height
    // show.
    const QImage source = pattern(67, 41);
    ImageEdit edit;
    edit.SetPicture(source);
    edit.Rotate(degrees);
    const QImage turned = edit.Picture();
    // Odd quarter counts swap width and height.
    QCOMPARE(turned.size(), quarters % 2 ? source.size().transposed() : source.size());
    const int w = source.width(), h = source.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Where pixel (x, y) goes when turned clockwise.
            const QPoint to = quarters == 1 ? QPoint(h - 1 - y, x)
                : quarters == 2             ? QPoint(w - 1 - x, h - 1 - y)
                : quarters == 3             ? QPoint(y, w - 1 - x)
                                            : QPoint(x, y);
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
    // A 1-bit format, to check that turns work below a byte per pixel.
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
        // +90 and -270 are both one quarter clockwise, so the size alternates between transposed
        // and original.
        edit.Rotate(turn % 2 ? -270.0 : 90.0);
        QCOMPARE(edit.Picture().size(), turn % 2 ? picture.size() : picture.size().transposed());
    }
    // Four quarter turns must give back the same image.
    QCOMPARE(edit.Picture(), picture);
}

void TestImageEdit::otherAnglesEnlargeOnWhite()
{
    ImageEdit edit;
    QImage black(200, 100, QImage::Format_RGB32);
    black.fill(Qt::black);
    edit.SetPicture(black);
    // A turn that is not a quarter turn enlarges the picture to hold the turned one and fills the
    // corners with white.
    edit.Rotate(45.0);
    // (200 + 100) / sqrt(2) = 212.1 both ways.
    QVERIFY(qAbs(edit.Width() - 213) <= 1);
    QVERIFY(qAbs(edit.Height() - 213) <= 1);
    const QImage turned = edit.Picture();
    QCOMPARE(turned.pixel(1, 1), qRgb(255, 255, 255));
    QCOMPARE(turned.pixel(turned.width() - 2, turned.height() - 2), qRgb(255, 255, 255));
    QCOMPARE(turned.pixel(turned.width() / 2, turned.height() / 2), qRgb(0, 0, 0));
    // Clockwise: the top-right corner of the black band has swung down to the right,
    // so the right edge is black just below the middle.
    QVERIFY(qGray(turned.pixel(turned.width() - 40, turned.height() / 2 + 30)) < 60);
}

void TestImageEdit::cropClipsAndOrdersCorners_data()
{
    // A QRect built from two points keeps them as given, so left() can be larger than right() in
    // the backwards row.
    QTest::addColumn<QRect>("corners"); // left, top, right, bottom as x1, y1, x2, y2
    QTest::addColumn<QRect>("kept");
    QTest::newRow("inside") << QRect(QPoint(10, 5), QPoint(30, 25)) << QRect(10, 5, 20, 20);
    QTest::newRow("dragged backwards") << QRect(QPoint(30, 25), QPoint(10, 5)) << QRect(10, 5, 20, 20);
    // Clipped to the 67 x 41 picture. A kept height of 15 shows that x2 and y2 are exclusive.
    QTest::newRow("past the edges") << QRect(QPoint(-20, -20), QPoint(500, 15)) << QRect(0, 0, 67, 15);
    QTest::newRow("whole") << QRect(QPoint(0, 0), QPoint(67, 41)) << QRect(0, 0, 67, 41);
    // No overlap, or zero width, fails and leaves the picture unchanged.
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
    const bool cut = edit.Crop(corners.left(), corners.top(), corners.right(), corners.bottom());
    QCOMPARE(cut, !kept.isNull());
    QCOMPARE(edit.Picture(), kept.isNull() ? source : source.copy(kept));
    // lastError is empty exactly when the crop succeeded.
    QCOMPARE(edit.lastError().isEmpty(), cut);
}

void TestImageEdit::resizeKeepsAspect_data()
{
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<bool>("keepAspect");
    QTest::addColumn<QSize>("result");
    QTest::newRow("exact") << QSize(400, 300) << QSize(200, 150) << true << QSize(200, 150);
    // With keepAspect the picture fits inside the asked box: for 4:3 in 200 x 200 that is 200 x
    // 150, and in 400 x 150 it is 150 * 4 / 3 = 200 wide.
    QTest::newRow("box taller") << QSize(400, 300) << QSize(200, 200) << true << QSize(200, 150);
    QTest::newRow("box wider") << QSize(400, 300) << QSize(400, 150) << true << QSize(200, 150);
    // Web copy: width 1024, height 2000 / 3000 * 1024 = 682.67 rounded by the caller.
    QTest::newRow("rounded by caller") << QSize(3000, 2000) << QSize(1024, 683) << true << QSize(1024, 683);
    QTest::newRow("portrait") << QSize(2000, 3000) << QSize(640, 960) << true << QSize(640, 960);
    // Without keepAspect the asked size is used as it stands.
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
    // The top left stays red, so the resized picture is neither turned nor shifted.
    QVERIFY(near(edit.Picture().pixel(2, 2), qRgb(255, 0, 0)));
}

void TestImageEdit::colourConversions()
{
    QImage transparent(20, 10, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    transparent.setPixel(0, 0, qRgba(200, 30, 40, 255));
    ImageEdit edit;
    edit.SetPicture(transparent);
    // Converting to 24 bits drops the alpha channel. The opaque pixel keeps its colour, and the
    // transparent ones come out white.
    edit.SetColorFormat(24, 2, true);
    QCOMPARE(edit.Picture().depth(), 24);
    QVERIFY(!edit.Picture().hasAlphaChannel());
    QCOMPARE(edit.Picture().pixel(0, 0), qRgb(200, 30, 40));
    QCOMPARE(edit.Picture().pixel(5, 5), qRgb(255, 255, 255));

    edit.SetPicture(quarters());
    edit.GreyScale();
    // Greyscale leaves red, green and blue equal at every corner.
    for (const QRgb pixel : cornerColours(edit.Picture()))
        QVERIFY(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel));
    QVERIFY(qGray(edit.Picture().pixel(60, 30)) > 250); // white stays white

    edit.SetPicture(pattern(64, 64));
    edit.BlackAndWhite();
    const QImage bw = edit.Picture();
    QCOMPARE(bw.size(), QSize(64, 64));
    int black = 0;
    for (int y = 0; y < bw.height(); ++y) {
        for (int x = 0; x < bw.width(); ++x) {
            // The mask drops the alpha byte, so only the colour is compared with pure black and
            // pure white.
            const QRgb pixel = bw.pixel(x, y) & 0xFFFFFF;
            QVERIFY(pixel == 0 || pixel == 0xFFFFFF);
            black += pixel == 0;
        }
    }
    // Both black and white must appear: the picture is not all one colour.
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
    // The leading bytes and the format Qt detects from the content confirm that JPEG data was
    // written despite the .gif name.
    QVERIFY(low.startsWith("\xFF\xD8\xFF"));
    // More than doubling in size shows that the quality setting reached the encoder.
    QVERIFY(high.size() > low.size() * 2);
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
    // No other keep* file is left behind, hidden ones included.
    QCOMPARE(QDir(m_dir.path()).entryList({"keep*"}, QDir::Files | QDir::Hidden), QStringList{"keep.jpg"});

    // An ImageEdit that has no picture also fails to save, and the old file is kept.
    ImageEdit empty;
    QVERIFY(!empty.SaveToFile(file, ImageEdit::Jpeg));
    QCOMPARE(readFile(file), old);
}

// A path that goes through a plain file as if it were a folder cannot be saved to. The plain file
// keeps its text.
void TestImageEdit::saveIntoAFileAsFolderFails()
{
    QVERIFY(writeFile(path("plain.txt"), "text"));
    ImageEdit edit;
    edit.SetPicture(quarters());
    QVERIFY(!edit.SaveToFile(path("plain.txt/picture.jpg"), ImageEdit::Jpeg));
    QVERIFY(!edit.lastError().isEmpty());
    QCOMPARE(readFile(path("plain.txt")), QByteArray("text"));
}

void TestImageEdit::fitRectangleCentresThePicture()
{
    // The largest rectangle of the picture's shape, centred in the box: 2:1 in 400 x 400 gives 400
    // x 200 at y = 100.
    QCOMPARE(ImageEdit::FitRectangle(QRect(0, 0, 400, 400), QSize(200, 100)), QRect(0, 100, 400, 200));
    // 1:2 in 300 x 100 gives 50 x 100 at x = 10 + (300 - 50) / 2 = 135.
    QCOMPARE(ImageEdit::FitRectangle(QRect(10, 20, 300, 100), QSize(100, 200)), QRect(135, 20, 50, 100));
    // A smaller picture is enlarged to fill the box.
    QCOMPARE(ImageEdit::FitRectangle(QRect(0, 0, 50, 50), QSize(10, 10)), QRect(0, 0, 50, 50));
    // With false the box comes back unchanged.
    QCOMPARE(ImageEdit::FitRectangle(QRect(0, 0, 300, 100), QSize(100, 200), false), QRect(0, 0, 300, 100));
}

void TestImageEdit::twipsToDevice()
{
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(11811); // 300 dots per inch
    device.setDotsPerMeterY(3780);  // 96 dots per inch
    QCOMPARE(device.logicalDpiX(), 300);
    QCOMPARE(device.logicalDpiY(), 96);
    // 1440 twips make an inch, so each axis is twips * dpi / 1440: 1440 gives 300 and 96, 720
    // gives 150, and 15 * 96 / 1440 gives 1.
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
    // The left part of the page is not drawn on and stays black. Points inside the target, even
    // near its corner, are white.
    QCOMPARE(page.pixel(10, 30), qRgb(0, 0, 0));
    QCOMPARE(page.pixel(75, 30), qRgb(255, 255, 255));
    QCOMPARE(page.pixel(52, 2), qRgb(255, 255, 255));
}

QTEST_GUILESS_MAIN(TestImageEdit)
#include "tst_imageedit.moc"
