/*
 * Drives frmPrint end to end through a live CUPS scheduler into its PDF queues, then checks the
 * PDFs that come out. A test fills a window's slots, picks a queue and swaps the print dialog
 * through setPrintDialog for a lambda that sets paper and copies or cancels; it then clicks Print.
 * Jobs are counted with lpstat, and new PDFs are found by comparing the output folder before and
 * after. waitForJobs renders one new PDF at 20 dpi, so box positions become pixel coordinates
 * sampled for colour; failure cases check one message by its prefix and an unchanged job count.
 */
#include "PrintHarness.h"

#include "printing/frmPrint.h"
#include "widgets/ImageView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabWidget>

using TestPictures::near;

namespace {

// Flat, widely different colours, so each sampled pixel can be matched with near() to one picture
// or to white paper.
const QRgb kRed = qRgb(220, 30, 30);
const QRgb kGreen = qRgb(30, 200, 60);
const QRgb kBlue = qRgb(40, 60, 210);
const QRgb kWhite = qRgb(255, 255, 255);

// A window with the three pictures of a "4 X 6" page in slots 1 to 3, each
// of the shape of its box, printing on the PDF queue.
struct FourBySixPage {
    PrintHarness h;
    std::unique_ptr<frmPrint> window;

    // Slots 1 and 2 get upright 800 x 1200 (2 : 3) pictures and slot 3 a lying 1200 x 800 one, the
    // shapes of the three 4 x 6 boxes, so nothing is cut and each box fills with one colour.
    FourBySixPage()
    {
        const QString one = h.flatPicture(QStringLiteral("one.jpg"), QSize(800, 1200), QColor(kRed));
        const QString two = h.flatPicture(QStringLiteral("two.jpg"), QSize(800, 1200), QColor(kGreen));
        const QString three = h.flatPicture(QStringLiteral("three.jpg"), QSize(1200, 800), QColor(kBlue));
        for (const QString& file : {one, two, three})
            h.state.PrintList.append(file);
        window = std::make_unique<frmPrint>(h.state, *h.settings, h.paths, h.messages, h.printers);
        window->show();
        // The tab index is the layout value, so FourBySix selects the 4 x 6 page.
        window->PicTab->setCurrentIndex(PageLayouts::FourBySix);
        const QStringList files{one, two, three};
        for (int slot = 1; slot <= 3; ++slot) {
            // A picture must be chosen in the list before PutPicture puts it into the slot.
            window->SelectListEntry(files.at(slot - 1));
            window->PutPicture(slot);
        }
        window->PrinterList->setCurrentText(CupsTesting::kPdf);
    }
};

// Waits until the queue has had count more jobs than before and as many
// PDF files that were not there before are complete; gives one of them
// rendered at 20 dpi (null when they did not come).
QImage waitForJobs(const QString& queue, int jobsBefore, const QStringList& pdfsBefore, int count,
                   const QString& workFolder)
{
    // Polls every 50 ms for up to 600 rounds, about 30 seconds, before giving up with a null
    // image.
    for (int i = 0; i < 600; ++i) {
        QStringList fresh = CupsTesting::pdfFiles();
        // Leaves only the PDFs that appeared after the click.
        for (const QString& old : pdfsBefore)
            fresh.removeAll(old);
        if (CupsTesting::jobCount(queue) >= jobsBefore + count && fresh.size() >= count) {
            // The PDF printer may still be writing the file.
            const QImage page = CupsTesting::renderPdf(fresh.first(), 20, workFolder);
            if (!page.isNull())
                return page;
        }
        QTest::qWait(50);
    }
    return {};
}

} // namespace

class PrintPathTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Skipping here skips every test in the class; setting PDF as the default gives every test
        // the same starting default.
        REQUIRE_CUPS();
        QVERIFY(PrinterChoice().MakeDefaultPrinter(CupsTesting::kPdf));
    }

    void printerBoxPreselectsWithoutChangingTheDefault()
    {
        REQUIRE_CUPS();
        PrintHarness h;
        QVERIFY(h.printers.MakeDefaultPrinter(CupsTesting::kPdf));
        h.settings->setText(QStringLiteral("RecentPrinter"), CupsTesting::kPdf2);
        frmPrint window(h.state, *h.settings, h.paths, h.messages, h.printers);
        // The RecentPrinter setting chooses the box's printer, but the system default stays PDF
        // until the box is left.
        QCOMPARE(window.PrinterList->currentText(), CupsTesting::kPdf2);
        QCOMPARE(window.PrinterList->count(), PrinterChoice::installedPrinters().size());
        QCOMPARE(CupsTesting::reportedDefault(), CupsTesting::kPdf);

        // Leaving the box makes its printer the default and the current one.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        // A FocusOut event sent to the box acts as the user leaving it.
        QCoreApplication::sendEvent(window.PrinterList, &leave);
        QCOMPARE(CupsTesting::reportedDefault(), CupsTesting::kPdf2);
        QCOMPARE(h.printers.current(), CupsTesting::kPdf2);
        QCOMPARE(h.messages.count(), 0);

        h.settings->setText(QStringLiteral("RecentPrinter"), QStringLiteral("NoSuchPrinter"));
        frmPrint other(h.state, *h.settings, h.paths, h.messages, h.printers);
        // A remembered printer that is not installed falls back to the first entry.
        QCOMPARE(other.PrinterList->currentIndex(), 0);
    }

    void threeCopiesAreThreeDocumentsWithEachPictureInItsBox()
    {
        REQUIRE_CUPS();
        FourBySixPage page;
        // With Setup checked the print dialog runs once; the lambda put in its place sets Letter
        // paper and three copies and accepts.
        page.window->ShowPrinterSetup->setChecked(true);
        int dialogs = 0;
        page.window->setPrintDialog([&](QPrinter& printer) {
            ++dialogs;
            printer.setPageSize(QPageSize(QPageSize::Letter));
            printer.setCopyCount(3);
            return true;
        });
        const int jobsBefore = CupsTesting::jobCount(CupsTesting::kPdf);
        const QStringList pdfsBefore = CupsTesting::pdfFiles();
        page.window->PrintNow->click();
        QCOMPARE(page.h.messages.texts(), QStringList());
        QCOMPARE(dialogs, 1);
        // Waits for three new jobs and three new PDFs, and keeps one of them rendered.
        const QImage rendered = waitForJobs(CupsTesting::kPdf, jobsBefore, pdfsBefore, 3, page.h.path(QString()));
        // Three documents, not three documents of three copies each.
        QTest::qWait(500);
        QCOMPARE(CupsTesting::jobCount(CupsTesting::kPdf), jobsBefore + 3);
        // The checked Setup box is saved as 1.
        QCOMPARE(page.h.settings->text(QStringLiteral("ShowPrinterSetup")), QStringLiteral("1"));

        // Letter at 20 dpi: 170 x 220. Slot 1: 0.25 to 4.25 in across, 0 to
        // 6 in down; slot 2: 4.25 to 8.25 in; slot 3: 0.25 to 6.25 in
        // across, 6 to 10 in down.
        QCOMPARE(rendered.size(), QSize(170, 220));
        struct Sample {
            QPoint at;
            QRgb colour;
        };
        // At 20 dpi slot 1 spans x 5 to 85 and y 0 to 120, slot 2 x 85 to 165, and slot 3 x 5 to
        // 125 and y 120 to 200. Each colour is sampled in its box's middle and near two corners,
        // and white in the left margin, right of slot 3 and below all boxes.
        const Sample samples[] = {
            {{45, 60}, kRed},    {{10, 5}, kRed},     {{80, 115}, kRed},
            {{125, 60}, kGreen}, {{160, 5}, kGreen},  {{90, 115}, kGreen},
            {{65, 160}, kBlue},  {{10, 125}, kBlue},  {{120, 195}, kBlue},
            {{2, 60}, kWhite},   {{140, 160}, kWhite}, {{80, 212}, kWhite},
        };
        for (const Sample& sample : samples) {
            const QRgb pixel = rendered.pixel(sample.at);
            // On a mismatch the message gives the position and the pixel in hex.
            QVERIFY2(near(pixel, sample.colour),
                     qPrintable(QStringLiteral("at %1,%2: %3").arg(sample.at.x()).arg(sample.at.y())
                                    .arg(pixel, 8, 16)));
        }
    }

    void withoutSetupOneCopyIsPrinted()
    {
        REQUIRE_CUPS();
        FourBySixPage page;
        page.window->ShowPrinterSetup->setChecked(false);
        // The dialog lambda fails the test if it is called, so an unchecked Setup must print
        // straight away with one copy.
        page.window->setPrintDialog([](QPrinter&) {
            QTest::qFail("the dialog is shown only with Setup", __FILE__, __LINE__);
            return false;
        });
        const int jobsBefore = CupsTesting::jobCount(CupsTesting::kPdf);
        const QStringList pdfsBefore = CupsTesting::pdfFiles();
        page.window->PrintNow->click();
        QCOMPARE(page.h.messages.count(), 0);
        QVERIFY(!waitForJobs(CupsTesting::kPdf, jobsBefore, pdfsBefore, 1, page.h.path(QString())).isNull());
        // The unchecked Setup box is saved as 0.
        QCOMPARE(page.h.settings->text(QStringLiteral("ShowPrinterSetup")), QStringLiteral("0"));
    }

    void thePartTheViewShowsIsWhatIsPrinted()
    {
        REQUIRE_CUPS();
        PrintHarness h;
        // Red, green / blue, white quarters.
        const QString picture = h.picture(QStringLiteral("q.jpg"), TestPictures::quarters(1600, 1200));
        frmPrint window(h.state, *h.settings, h.paths, h.messages, h.printers);
        window.show();
        window.PicTab->setCurrentIndex(PageLayouts::EightByTen);
        window.SelectListEntry(picture);
        window.PutPicture(1);
        window.PrinterList->setCurrentText(CupsTesting::kPdf);
        // Zoomed in four times and scrolled to the top left, the view shows red only.
        ImageView* view = window.activeView(1);
        window.zoomUpButtons[0][PageLayouts::EightByTen]->click();
        window.zoomUpButtons[0][PageLayouts::EightByTen]->click();
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->minimum());
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->minimum());
        // SizePicDisplayedPart gives the shown part in picture pixels; it must lie inside the red
        // top-left quarter, 800 x 600 of the 1600 x 1200 picture.
        const QRect shown = view->SizePicDisplayedPart();
        QVERIFY2(QRect(0, 0, 800, 600).contains(shown), qPrintable(QStringLiteral("%1 x %2 at %3, %4")
            .arg(shown.width()).arg(shown.height()).arg(shown.x()).arg(shown.y())));

        const int jobsBefore = CupsTesting::jobCount(CupsTesting::kPdf);
        const QStringList pdfsBefore = CupsTesting::pdfFiles();
        window.PrintNow->click();
        QCOMPARE(h.messages.count(), 0);
        // The queue's own paper (A4 or Letter): at least 8 x 10 in.
        const QImage rendered = waitForJobs(CupsTesting::kPdf, jobsBefore, pdfsBefore, 1, h.path(QString()));
        QVERIFY(rendered.width() >= 160 && rendered.height() >= 200);
        // The 8 x 10 in box at the top left: 160 x 200 pixels at 20 dpi.
        QVERIFY(near(rendered.pixel(80, 100), qRgb(255, 0, 0)));
        int red = 0;
        // Samples every 6th pixel from 2 across the 160 x 200 box, 27 columns by 33 rows. Each
        // sample must be red or white paper, so no green or blue from the rest of the picture
        // reaches the page, and more than 100 red samples show the part fills much of the box.
        for (int y = 2; y < 200; y += 6) {
            for (int x = 2; x < 160; x += 6) {
                const QRgb pixel = rendered.pixel(x, y);
                QVERIFY2(near(pixel, qRgb(255, 0, 0)) || near(pixel, kWhite),
                         qPrintable(QStringLiteral("at %1,%2: %3").arg(x).arg(y).arg(pixel, 8, 16)));
                red += near(pixel, qRgb(255, 0, 0)) ? 1 : 0;
            }
        }
        QVERIFY(red > 100);
    }

    void cancelSmallPaperAndErrorsPrintNothing_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("message");  // start of the message; empty: none
        QTest::newRow("cancelled dialog") << "cancel" << QString();
        // A5 paper is smaller than the 7 x 10 in that paperFits requires, so printing stops with
        // the paper message.
        QTest::newRow("A5 paper") << "small paper" << QString::fromLatin1(frmPrint::kPaperMessage);
        QTest::newRow("picture deleted") << "deleted" << QString::fromLatin1(frmPrint::kErrorPrefix);
        QTest::newRow("empty page") << "empty" << QString::fromLatin1(frmPrint::kErrorPrefix);
    }
    void cancelSmallPaperAndErrorsPrintNothing()
    {
        REQUIRE_CUPS();
        QFETCH(QString, trouble);
        QFETCH(QString, message);
        FourBySixPage page;
        page.window->ShowPrinterSetup->setChecked(true);
        page.window->setPrintDialog([&](QPrinter& printer) {
            printer.setPageSize(QPageSize(trouble == QLatin1String("small paper") ? QPageSize::A5 : QPageSize::Letter));
            // Returning false is how the dialog reports a cancel; every other case accepts.
            return trouble != QLatin1String("cancel");
        });
        if (trouble == QLatin1String("deleted"))
            QVERIFY(QFile::remove(page.window->slot(2).path()));
        const int jobsBefore = CupsTesting::jobCount(CupsTesting::kPdf);
        if (trouble == QLatin1String("empty")) {
            // A fresh window, whose slots are all empty.
            frmPrint empty(page.h.state, *page.h.settings, page.h.paths, page.h.messages, page.h.printers);
            empty.PrinterList->setCurrentText(CupsTesting::kPdf);
            empty.PrintNow->click();
        } else {
            page.window->PrintNow->click();
        }
        if (message.isEmpty()) {
            QCOMPARE(page.h.messages.count(), 0);
        } else {
            QCOMPARE(page.h.messages.count(), 1);
            QVERIFY2(page.h.messages.last().startsWith(message), qPrintable(page.h.messages.last()));
        }
        // Half a second for any job that might still reach the queue before the count is compared.
        QTest::qWait(500);
        QCOMPARE(CupsTesting::jobCount(CupsTesting::kPdf), jobsBefore);
        // None of these failures closes the window.
        QVERIFY(page.window->isVisible());
    }

    void aQueueThatRefusesTheJobShowsTheError_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::newRow("rejecting jobs") << "rejected";
        QTest::newRow("removed while printing") << "removed";
    }
    void aQueueThatRefusesTheJobShowsTheError()
    {
        REQUIRE_CUPS();
        QFETCH(QString, trouble);
        // A queue of this test's own, so that other printers stay as they are.
        const QString queue = QStringLiteral("LumivoRefuses_%1").arg(QCoreApplication::applicationPid());
        int code = -1;
        // Adds an enabled queue on the cups-pdf backend; exit code 0 is required.
        CupsTesting::run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), queue, QStringLiteral("-E"),
                                                     QStringLiteral("-v"), QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
                                                     QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")},
                         &code);
        QCOMPARE(code, 0);
        // The scope guard removes the queue when the test ends, whether it passes or fails.
        const auto removeQueue = qScopeGuard([&] { CupsTesting::run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue}); });
        FourBySixPage page;
        page.window->PrinterList->setCurrentText(queue);
        QCOMPARE(page.window->PrinterList->currentText(), queue);
        // The queue goes once the window has checked that it is installed:
        // in the print dialog.
        page.window->ShowPrinterSetup->setChecked(true);
        page.window->setPrintDialog([&](QPrinter& printer) {
            printer.setPageSize(QPageSize(QPageSize::Letter));
            // Removing the queue inside the dialog makes it disappear after the window has found
            // it installed and before the job is sent.
            if (trouble == QLatin1String("removed"))
                CupsTesting::run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue}, &code);
            return true;
        });
        if (trouble == QLatin1String("rejected")) {
            // cupsreject keeps the queue but makes it refuse new jobs.
            CupsTesting::run(QStringLiteral("cupsreject"), {queue}, &code);
            QCOMPARE(code, 0);
        }
        const int jobsBefore = CupsTesting::jobCount(queue);
        page.window->PrintNow->click();
        // code now holds the exit status of either cupsreject or the removal inside the dialog.
        QCOMPARE(code, 0);
        // Exactly one message, carrying the error prefix and the queue's name, and no job
        // accepted.
        QCOMPARE(page.h.messages.count(), 1);
        QVERIFY2(page.h.messages.last().startsWith(QLatin1String(frmPrint::kErrorPrefix)),
                 qPrintable(page.h.messages.last()));
        QVERIFY2(page.h.messages.last().contains(queue), qPrintable(page.h.messages.last()));
        QCOMPARE(CupsTesting::jobCount(queue), jobsBefore);
        QVERIFY(page.window->isVisible());
    }

    void aPrinterRemovedSinceTheListWasFilled()
    {
        REQUIRE_CUPS();
        const QString gone = QStringLiteral("LumivoGone");
        int code = -1;
        CupsTesting::run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), gone, QStringLiteral("-E"),
                                                     QStringLiteral("-v"), QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
                                                     QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")},
                         &code);
        QCOMPARE(code, 0);
        // LumivoGone is added before the window is built, so the window's printer list includes
        // it.
        FourBySixPage page;
        QVERIFY(page.h.printers.MakeDefaultPrinter(CupsTesting::kPdf));
        page.window->PrinterList->setCurrentText(gone);
        QCOMPARE(page.window->PrinterList->currentText(), gone);
        // Removed after the window has listed it, so the box still names a printer CUPS no longer
        // knows.
        CupsTesting::run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), gone}, &code);
        QCOMPARE(code, 0);
        page.window->PrintNow->click();
        QCOMPARE(page.h.messages.count(), 1);
        QVERIFY(page.h.messages.last().startsWith(QLatin1String(frmPrint::kErrorPrefix)));
        QVERIFY(page.h.messages.last().contains(gone));
        // Leaving the box with the removed printer changes nothing.
        page.window->PrinterListLeft();
        QCOMPARE(CupsTesting::reportedDefault(), CupsTesting::kPdf);
    }
};

QTEST_MAIN(PrintPathTest)
#include "tst_printpath.moc"
