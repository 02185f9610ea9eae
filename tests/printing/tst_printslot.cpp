/*
 * Checks that a print slot loads a picture file, keeps a reduced copy for showing, and that
 * PrintSlot::renderForPrint rebuilds any shown part from the file through the slot's recipe, with
 * turns and black and white applied. Later tests hand recipes and shown rectangles to
 * LayoutPrinter::print with a PDF printer, then check the page size in twips, where a picture
 * lands on the rendered page, and which requests never create the PDF at all. Every test builds
 * its own PrintHarness, whose picture, flatPicture and path calls place files in its folder. A
 * slot must be filled with put before turn, blackAndWhite or recipe mean anything.
 */
#include "PrintHarness.h"

#include "printing/LayoutPrinter.h"
#include "printing/PrintSlot.h"

#include <QPageSize>
#include <QPrinter>

using TestPictures::near;

namespace {

// Colours of the quarter pictures and of blank paper, compared through near because the pictures
// are stored as JPEG files, which do not keep colours exactly.
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kWhite = qRgb(255, 255, 255);

// The colour at a fraction of the picture's width and height.
QRgb at(const QImage& picture, double x, double y)
{
    // Scaling by size minus one lets 1.0 land on the last pixel instead of past it; for example, x
    // 0.5 on an 800 wide picture reads column int(0.5 * 799) = 399.
    return picture.pixel(int(x * (picture.width() - 1)), int(y * (picture.height() - 1)));
}

} // namespace

class PrintSlotTest : public QObject {
    Q_OBJECT
private slots:
    // The 3200 x 2400 file is shown at half size, and shownSize records that size so that
    // rectangles given in shown pixels can be mapped back onto the file.
    void showsAReducedPictureAndPrintsFromTheFile()
    {
        PrintHarness h;
        // Red, green / blue, white quarters, twice the size a slot shows.
        const QString file = h.picture(QStringLiteral("q.jpg"), TestPictures::quarters(3200, 2400));
        PrintSlot slot;
        QVERIFY(slot.put(file, nullptr));
        QCOMPARE(slot.picture().size(), QSize(1600, 1200));
        QCOMPARE(slot.recipe().shownSize, QSize(1600, 1200));

        // The right half of the shown picture, asked at 800 x 2400: the file
        // has 1600 x 2400 pixels there, so the print gets 800 x 2400 of them.
        const QImage printed = PrintSlot::renderForPrint(slot.recipe(), QRect(800, 0, 800, 1200),
                                                         QSize(800, 2400), nullptr);
        QCOMPARE(printed.size(), QSize(800, 2400));
        // Within the right half, 0.2 down lies in the green top-right quarter and 0.8 down lies in
        // the white bottom-right quarter.
        QVERIFY(near(at(printed, 0.5, 0.2), kGreen));
        QVERIFY(near(at(printed, 0.5, 0.8), kWhite));

        // Asked larger than the file has: the file's own pixels.
        const QImage native = PrintSlot::renderForPrint(slot.recipe(), QRect(0, 0, 800, 600),
                                                        QSize(4000, 3000), nullptr);
        // The shown rect 0,0 800x600 covers file pixels 0,0 1600x1200, so the 4000 x 3000 request
        // is held to 1600 x 1200 and not enlarged; its centre falls in the red top-left quarter.
        QCOMPARE(native.size(), QSize(1600, 1200));
        QVERIFY(near(at(native, 0.5, 0.5), kRed));
    }

    // Quarters +1 turns right and -1 turns left. Turned right, the left column (red over blue)
    // becomes the top row with blue at the left; turned left, the right column (green over white)
    // becomes the top row with green at the left.
    void turnsAreAppliedToThePrintedPart_data()
    {
        QTest::addColumn<int>("quarters");
        QTest::addColumn<QRgb>("topLeft");
        QTest::addColumn<QRgb>("topRight");
        // The top half of the turned picture.
        QTest::newRow("right") << 1 << kBlue << kRed;
        QTest::newRow("left") << -1 << kGreen << kWhite;
    }
    // The 2400 x 1800 file is shown at 1600 x 1200, so it stands 1200 x 1600 once turned. The rect
    // 0,0 1200x800 is the top half of the turned picture, and it is asked for at half resolution.
    void turnsAreAppliedToThePrintedPart()
    {
        QFETCH(int, quarters);
        QFETCH(QRgb, topLeft);
        QFETCH(QRgb, topRight);
        PrintHarness h;
        const QString file = h.picture(QStringLiteral("q.jpg"), TestPictures::quarters(2400, 1800));
        PrintSlot slot;
        QVERIFY(slot.put(file, nullptr));
        QVERIFY(slot.turn(quarters));
        const QSize shown = slot.picture().size();
        QCOMPARE(shown, QSize(1200, 1600));
        // The shown picture and the printed one agree.
        QVERIFY(near(at(slot.picture(), 0.25, 0.25), topLeft));
        QVERIFY(near(at(slot.picture(), 0.75, 0.25), topRight));
        const QImage printed = PrintSlot::renderForPrint(slot.recipe(), QRect(0, 0, 1200, 800),
                                                         QSize(600, 400), nullptr);
        QCOMPARE(printed.size(), QSize(600, 400));
        QVERIFY(near(at(printed, 0.25, 0.5), topLeft));
        QVERIFY(near(at(printed, 0.75, 0.5), topRight));
    }

    // Two left turns leave quarterTurns at -1, not -2, because each turn is taken from the file
    // and not added to the one before. A turn also drops black and white, so the top-left quarter
    // shows green in colour again.
    void turnStartsAgainFromTheFile()
    {
        PrintHarness h;
        const QString file = h.picture(QStringLiteral("q.jpg"), TestPictures::quarters(400, 300));
        PrintSlot slot;
        QVERIFY(slot.put(file, nullptr));
        QVERIFY(slot.blackAndWhite());
        QVERIFY(slot.recipe().blackAndWhite);
        QVERIFY(slot.turn(-1));
        QVERIFY(slot.turn(-1));
        QCOMPARE(slot.recipe().quarterTurns, -1);
        QVERIFY(!slot.recipe().blackAndWhite);
        QCOMPARE(slot.picture().size(), QSize(300, 400));
        QVERIFY(near(at(slot.picture(), 0.25, 0.25), kGreen));
    }

    // The picture is sampled every 7 pixels in both directions, and each sample must be exactly
    // black or exactly white, so any grey or colour fails the test.
    void blackAndWhiteIsPrintedInBlackAndWhite()
    {
        PrintHarness h;
        const QString file = h.picture(QStringLiteral("q.jpg"), TestPictures::quarters(400, 300));
        PrintSlot slot;
        QVERIFY(slot.put(file, nullptr));
        QVERIFY(slot.blackAndWhite());
        const QImage printed = PrintSlot::renderForPrint(slot.recipe(), QRect(0, 0, 400, 300),
                                                         QSize(400, 300), nullptr);
        QVERIFY(!printed.isNull());
        for (int y = 0; y < printed.height(); y += 7) {
            for (int x = 0; x < printed.width(); x += 7) {
                const QRgb pixel = printed.pixel(x, y);
                QVERIFY(pixel == qRgb(0, 0, 0) || pixel == kWhite);
            }
        }
    }

    // A failed put fills the error text and leaves the slot empty; turn and blackAndWhite then
    // return false on the empty slot.
    void unreadableFilesAreReported()
    {
        PrintHarness h;
        PrintSlot slot;
        QString error;
        const QString broken = h.path(QStringLiteral("broken.jpg"));
        TestPictures::writeFile(broken, QByteArray("not a picture"));
        QVERIFY(!slot.put(broken, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(slot.isEmpty());
        QVERIFY(!slot.turn(1));
        QVERIFY(!slot.blackAndWhite());

        // A file deleted after it was put into the slot.
        const QString file = h.picture(QStringLiteral("gone.jpg"), TestPictures::quarters(64, 32));
        // The recipe keeps only the path, and renderForPrint opens the file again at print time,
        // so a file deleted after put yields a null image and an error that names the file.
        QVERIFY(slot.put(file, nullptr));
        QVERIFY(QFile::remove(file));
        error.clear();
        QVERIFY(PrintSlot::renderForPrint(slot.recipe(), QRect(0, 0, 64, 32), QSize(64, 32), &error).isNull());
        QVERIFY2(error.contains(file), qPrintable(error));
    }

    // A flat blue 1400 x 1000 picture goes into index 1 of the FiveBySeven request; Letter paper
    // is 8.5 x 11 in, which at 1440 twips per inch gives 12240 x 15840.
    void layoutIsDrawnIntoAPdf()
    {
        PrintHarness h;
        const QString file = h.flatPicture(QStringLiteral("lying.jpg"), QSize(1400, 1000), QColor(kBlue));
        PrintSlot slot;
        QVERIFY(slot.put(file, nullptr));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(h.path(QStringLiteral("page.pdf")));
        printer.setPageSize(QPageSize(QPageSize::Letter));
        QCOMPARE(LayoutPrinter::pageTwips(printer), QSize(12240, 15840));

        PageRequest page;
        page.layout = PageLayouts::FiveBySeven;
        page.recipes[1] = slot.recipe();
        page.displayed[1] = QRect(0, 0, 1400, 1000);
        const LayoutPrinter::Result result = LayoutPrinter::print(printer, page, 1);
        QCOMPARE(int(result.outcome), int(LayoutPrinter::Outcome::Printed));
        QCOMPARE(result.documents, 1);

        // Slot 2 of "5 X 7" fills 7 x 5 in from 5 in down; slot 1 stays empty.
        const QImage rendered = CupsTesting::renderPdf(h.path(QStringLiteral("page.pdf")), 20, h.path(QString()));
        // At 20 pixels per inch, the 8.5 x 11 in page renders as 170 x 220. Slot 2 starts 5 in
        // down at y 100, so (70,150) and (10,105) fall inside it. (70,50) lies above it, in the
        // empty slot 1, and (160,150) lies beyond the 140 pixels that 7 in give.
        QCOMPARE(rendered.size(), QSize(170, 220));
        QVERIFY(near(rendered.pixel(70, 150), kBlue));
        QVERIFY(near(rendered.pixel(10, 105), kBlue));
        QVERIFY(near(rendered.pixel(70, 50), kWhite));
        QVERIFY(near(rendered.pixel(160, 150), kWhite));
    }

    // An 8 x 10 layout on A5 paper reports PaperTooSmall, and the PDF file is never created, so
    // the paper check runs before any output is started.
    void smallPaperStartsNoDocument()
    {
        PrintHarness h;
        const QString file = h.flatPicture(QStringLiteral("p.jpg"), QSize(100, 100), Qt::red);
        PrintSlot slot;
        QVERIFY(slot.put(file, nullptr));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = h.path(QStringLiteral("small.pdf"));
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A5));
        PageRequest page;
        page.layout = PageLayouts::EightByTen;
        page.recipes[0] = slot.recipe();
        page.displayed[0] = QRect(0, 0, 100, 100);
        QCOMPARE(int(LayoutPrinter::print(printer, page, 1).outcome), int(LayoutPrinter::Outcome::PaperTooSmall));
        QVERIFY(!QFileInfo::exists(pdf));
    }

    // A default PageRequest holds no recipes; printing it reports Failed with an error text and
    // creates no file.
    void pageWithoutPicturesIsRefused()
    {
        PrintHarness h;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = h.path(QStringLiteral("empty.pdf"));
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        const LayoutPrinter::Result result = LayoutPrinter::print(printer, PageRequest{}, 1);
        QCOMPARE(int(result.outcome), int(LayoutPrinter::Outcome::Failed));
        QVERIFY(!result.error.isEmpty());
        QVERIFY(!QFileInfo::exists(pdf));
    }
};

// QTEST_MAIN supplies a main that creates the application object and runs every private slot. The
// moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(PrintSlotTest)
#include "tst_printslot.moc"
