/*
 * Drives the frmPrint print window through its public widgets and methods, with a PrintHarness
 * providing the state, settings, paths, message list and printers that the constructor takes. The
 * tests check whether the window opens on the print list or on the folder view, and how list
 * entries are put into numbered slots and shown in each slot's view on every layout tab. They
 * check the per-slot, per-tab turn, black-and-white and zoom buttons, the settings read when the
 * window opens and saved when it prints, and the file-type boxes that build the file pattern.
 * Reports are counted through h.messages, and the wallet field checks are made before any printer
 * dialog is shown.
 */
#include "PrintHarness.h"

#include "printing/frmPrint.h"
#include "widgets/FileBrowserPanel.h"
#include "widgets/HelpWindow.h"
#include "widgets/ImageView.h"
#include "support/Patience.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

using TestPictures::near;

namespace {

const QRgb kRed = qRgb(255, 0, 0);

// Collects item texts in row order, so that a whole list, repeats included, can be checked with
// one QCOMPARE.
QStringList listTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// An exact comparison, since black-and-white output is expected to hold only these two values.
bool isBlackOrWhite(QRgb pixel)
{
    return pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255);
}

// Every view of the slot shows the picture the slot will print.
void checkViewsHoldTheSlotsPicture(const frmPrint& window, int slot)
{
    for (int tab = 0; tab < PageLayouts::kLayoutCount; ++tab) {
        if (const ImageView* view = window.slotView(slot, tab))
            QCOMPARE(view->picture(), window.slot(slot).picture());
    }
}

} // namespace

class PrintWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheFolderViewWithAnEmptyPrintList()
    {
        PrintHarness h;
        // ListReady is set here so the test can see that opening the window clears it.
        h.state.ListReady = true;
        frmPrint window(h.state, *h.settings, h.paths, h.messages, h.printers);
        QCOMPARE(window.windowTitle(), QStringLiteral("Printing"));
        QVERIFY(!h.state.ListReady);
        QVERIFY(window.PrintPicList->isHidden());
        QVERIFY(window.panel()->view()->isVisibleTo(&window));
        // "Print List" with an empty list does nothing.
        window.PrintListB->click();
        QVERIFY(window.PrintPicList->isHidden());
        QCOMPARE(window.PrintPicList->count(), 0);
        // Five layout tabs, with the wallet tab last at index 4.
        QCOMPARE(window.PicTab->count(), 5);
        QCOMPARE(window.PicTab->tabText(4), QStringLiteral("Wallet"));
    }

    // With two files in the print list, the window opens showing the list in place of the folder
    // view.
    void opensOnThePrintListAndListsItAgainPerClick()
    {
        PrintHarness h;
        const QString a = h.flatPicture(QStringLiteral("a.jpg"), QSize(40, 30), Qt::red);
        const QString b = h.flatPicture(QStringLiteral("b.jpg"), QSize(40, 30), Qt::green);
        h.state.PrintList.append(a);
        h.state.PrintList.append(b);
        frmPrint window(h.state, *h.settings, h.paths, h.messages, h.printers);
        QVERIFY(!window.PrintPicList->isHidden());
        QVERIFY(!window.panel()->view()->isVisibleTo(&window));
        QCOMPARE(listTexts(window.PrintPicList), QStringList({a, b}));
        window.PrintListB->click();
        // Each click appends the whole print list again rather than replacing it, so one click
        // turns a, b into a, b, a, b.
        QCOMPARE(listTexts(window.PrintPicList), QStringList({a, b, a, b}));
        // The folder buttons bring the folder view back.
        window.panel()->button(FileBrowserPanel::DriveC)->click();
        QVERIFY(window.PrintPicList->isHidden());
        QVERIFY(window.panel()->view()->isVisibleTo(&window));
        // The DriveC button is labelled with its own name, and the Desktop button is hidden in
        // this window.
        QCOMPARE(window.panel()->button(FileBrowserPanel::DriveC)->text(), QStringLiteral("DriveC"));
        QVERIFY(!window.panel()->buttonShown(FileBrowserPanel::Desktop));
    }

    void thePrintListStandsInTheFolderViewsPlace_data()
    {
        QTest::addColumn<bool>("smallest");
        QTest::newRow("default size") << false;
        QTest::newRow("smallest size") << true;
    }

    // Runs at the default size and again at the minimum size hint, so the layout is checked when
    // space is tightest.
    void thePrintListStandsInTheFolderViewsPlace()
    {
        QFETCH(bool, smallest);
        PrintHarness h;
        h.state.PrintList.append(h.flatPicture(QStringLiteral("a.jpg"), QSize(40, 30), Qt::red));
        frmPrint window(h.state, *h.settings, h.paths, h.messages, h.printers);
        window.show();
        if (smallest)
            window.resize(window.minimumSizeHint());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto placeOf = [&window](const QWidget* widget) {
            // Pending events are processed first, so that a layout change from the last show or
            // click is applied before positions are read.
            QCoreApplication::processEvents();
            return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        };
        const ImageView* preview = window.panel()->preview();
        QVERIFY(preview);
        QVERIFY(window.PrintPicList->isVisible());
        const QRect list = placeOf(window.PrintPicList);
        const QRect previewBesideList = placeOf(preview);
        window.panel()->button(FileBrowserPanel::DriveC)->click();
        QVERIFY(window.panel()->view()->isVisible());
        const QRect view = placeOf(window.panel()->view());
        const QRect previewBesideView = placeOf(preview);
        // The list fills the folder view's place, and the preview keeps its size.
        const auto near = [](const QRect& a, const QRect& b) {
            return std::abs(a.left() - b.left()) <= 2 && std::abs(a.top() - b.top()) <= 2
                && std::abs(a.right() - b.right()) <= 2 && std::abs(a.bottom() - b.bottom()) <= 2;
        };
        const auto text = [](const QRect& r) {
            return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        QVERIFY2(near(list, view), qPrintable(text(list) + QStringLiteral(" / ") + text(view)));
        QCOMPARE(previewBesideList, previewBesideView);
        QVERIFY2(preview->height() >= preview->minimumHeight(), qPrintable(text(previewBesideView)));
        // Even at the smallest size, the list must keep at least 60 pixels of height.
        QVERIFY2(list.height() >= 60, qPrintable(text(list)));
    }

    void aListEntryIsSelectedAndPutIntoEveryViewOfItsSlot()
    {
        PrintHarness h;
        const QString a = h.picture(QStringLiteral("a.jpg"), TestPictures::quarters(400, 300));
        const QString b = h.flatPicture(QStringLiteral("b.jpg"), QSize(300, 400), Qt::blue);
        h.state.PrintList.append(a);
        h.state.PrintList.append(b);
        frmPrint window(h.state, *h.settings, h.paths, h.messages, h.printers);
        window.show();

        // Clicking the first row selects the file, and the preview is loaded off the GUI thread,
        // so its size is polled up to Patience::kOtherThreadMs.
        window.PicTab->setCurrentIndex(PageLayouts::FourBySix);
        QTest::mouseClick(window.PrintPicList->viewport(), Qt::LeftButton, {},
                          window.PrintPicList->visualItemRect(window.PrintPicList->item(0)).center());
        QCOMPARE(window.selectedFile(), a);
        QTRY_COMPARE_WITH_TIMEOUT(window.panel()->preview()->SizePic(), QSize(400, 300), Patience::kOtherThreadMs);
        // PicButtons is zero based while slots are one based, so PicButtons[0] fills slot 1, and
        // activeView(1) is slot 1's view on the current tab.
        QTest::mouseClick(window.PicButtons[0], Qt::LeftButton);
        QCOMPARE(window.currentSlot(), 1);
        QCOMPARE(window.slot(1).path(), a);
        QCOMPARE(window.activeView(1)->SizePic(), QSize(400, 300));
        checkViewsHoldTheSlotsPicture(window, 1);

        // Slot 3 has no view on "5 X 7"; the slot still takes the picture,
        // and its views on the other tabs show it.
        window.PicTab->setCurrentIndex(PageLayouts::FiveBySeven);
        window.SelectListEntry(b);
        window.PicButtons[2]->click();
        QCOMPARE(window.slot(3).path(), b);
        // Slot 3 has no view on the 5 X 7 tab, so activeView returns null there.
        QVERIFY(!window.activeView(3));
        QCOMPARE(window.slotView(3, PageLayouts::FourBySix)->SizePic(), QSize(300, 400));
        checkViewsHoldTheSlotsPicture(window, 3);

        // "Picture 4" on the wallet tab fills slot 4, whose view stands on "3 X 5".
        window.PicTab->setCurrentIndex(PageLayouts::Wallet);
        window.PicButtons[3]->click();
        QCOMPARE(window.slot(4).path(), b);
        QCOMPARE(window.slotView(4, PageLayouts::ThreeByFive)->SizePic(), QSize(300, 400));
        // On the wallet tab, slot 4 shares the very view object it has on 3 X 5, not a copy.
        QCOMPARE(window.slotView(4, PageLayouts::Wallet), window.slotView(4, PageLayouts::ThreeByFive));
        QCOMPARE(h.messages.count(), 0);
    }

    // SelectListEntry and PutPicture(1) fill slot 1 directly, without clicks. The button arrays
    // are indexed by slot minus one, then by tab.
    void turnsStartFromTheFileAndDiscardBlackAndWhite()
    {
        PrintHarness h;
        const QString a = h.picture(QStringLiteral("a.jpg"), TestPictures::quarters(400, 300));
        frmPrint window(h.state, *h.settings, h.paths, h.messages, h.printers);
        window.SelectListEntry(a);
        window.PicTab->setCurrentIndex(PageLayouts::FourBySix);
        window.PutPicture(1);

        window.turnLeftButtons[0][PageLayouts::FourBySix]->click();
        const QImage once = window.slot(1).picture();
        QCOMPARE(once.size(), QSize(300, 400));
        // A second left turn gives the same picture as the first, because the turn is taken from
        // the file and not from the picture already turned.
        window.turnLeftButtons[0][PageLayouts::FourBySix]->click();
        QCOMPARE(window.slot(1).picture(), once);
        checkViewsHoldTheSlotsPicture(window, 1);

        window.blackAndWhiteButtons[0][PageLayouts::FourBySix]->click();
        // Turned left, the red quarter lies at the bottom left, so the pixel at (10,390) checks
        // black and white on what was red.
        QVERIFY(isBlackOrWhite(window.slot(1).picture().pixel(10, 390)));
        checkViewsHoldTheSlotsPicture(window, 1);
        // A button on another tab acts on the same slot. The turn right gives quarterTurns 1, not
        // 0, and drops black and white again.
        window.turnRightButtons[0][PageLayouts::ThreeByFive]->click();
        QCOMPARE(window.slot(1).recipe().quarterTurns, 1);
        // Turned right, the red quarter stands top right, in colour again.
        QVERIFY(near(window.slot(1).picture().pixel(250, 50), kRed));
        checkViewsHoldTheSlotsPicture(window, 1);
        // The wallet tab has no black and white button.
        QVERIFY(!window.blackAndWhiteButtons[0][PageLayouts::Wallet]);
    }

    // zoomUpButtons[1] belongs to slot 2. One click doubles the zoom of that slot's 3 X 5 view and
    // leaves its 4 X 6 view as it was.
    void zoomUpZoomsOnlyItsOwnView()
    {
        PrintHarness h;
        const QString a = h.picture(QStringLiteral("a.jpg"), TestPictures::quarters(400, 300));
        frmPrint window(h.state, *h.settings, h.paths, h.messages, h.printers);
        window.show();
        window.SelectListEntry(a);
        window.PutPicture(2);
        ImageView* view = window.slotView(2, PageLayouts::ThreeByFive);
        ImageView* other = window.slotView(2, PageLayouts::FourBySix);
        const double before = view->zoom();
        const double otherBefore = other->zoom();
        window.zoomUpButtons[1][PageLayouts::ThreeByFive]->click();
        QVERIFY(qAbs(view->zoom() - 2 * before) < 1e-9);
        QCOMPARE(other->zoom(), otherBefore);
        // The zoomed view shows, and so prints, a smaller part.
        QVERIFY(view->SizePicDisplayedPart().width() < 400 || view->SizePicDisplayedPart().height() < 300);
    }

    // Buttons for slots 1, 2 and 3 on tab 0 are clicked with every slot empty. None of them
    // reports a message, and slot 1's view keeps a 0 x 0 picture.
    void slotButtonsWithoutAPictureChangeNothing()
    {
        PrintHarness h;
        frmPrint window(h.state, *h.settings, h.paths, h.messages, h.printers);
        window.turnLeftButtons[0][0]->click();
        window.blackAndWhiteButtons[1][0]->click();
        window.zoomUpButtons[2][0]->click();
        QVERIFY(window.slot(1).isEmpty());
        QCOMPARE(window.slotView(1, 0)->SizePic(), QSize(0, 0));
        QCOMPARE(h.messages.count(), 0);
    }

    void pictureButtonsReportWhatTheyCannotUse()
    {
        PrintHarness h;
        const QString a = h.flatPicture(QStringLiteral("a.jpg"), QSize(60, 40), Qt::red);
        const QString gone = h.flatPicture(QStringLiteral("gone.jpg"), QSize(60, 40), Qt::green);
        h.state.PrintList.append(a);
        h.state.PrintList.append(gone);
        // The file is deleted before the window opens, so its list entry names a file that no
        // longer exists.
        QVERIFY(QFile::remove(gone));
        frmPrint window(h.state, *h.settings, h.paths, h.messages, h.printers);

        // Nothing is selected yet, so PutPicture reports once and leaves the slot empty.
        window.PutPicture(1);
        QCOMPARE(h.messages.count(), 1);
        QVERIFY(window.slot(1).isEmpty());

        window.SelectListEntry(a);
        window.PutPicture(1);
        window.SelectListEntry(gone);
        window.PutPicture(1);
        QCOMPARE(h.messages.count(), 2);
        QVERIFY2(h.messages.last().contains(gone), qPrintable(h.messages.last()));
        // The slot keeps the picture it had.
        QCOMPARE(window.slot(1).path(), a);
        checkViewsHoldTheSlotsPicture(window, 1);
        // A failed put leaves the window enabled.
        QVERIFY(window.isEnabled());
    }

    void settingsReadAtOpening()
    {
        PrintHarness h;
        h.settings->setText(QStringLiteral("ShowPrinterSetup"), QStringLiteral("1"));
        h.settings->setText(QStringLiteral("WalletCols"), QStringLiteral("2"));
        h.settings->setText(QStringLiteral("WalletRows"), QStringLiteral("3"));
        const QString folder = h.path(QStringLiteral("pics"));
        QDir().mkpath(folder + QStringLiteral("/2004"));
        h.settings->setText(QStringLiteral("RecentCWP"), folder + QStringLiteral("/2004"));
        frmPrint window(h.state, *h.settings, h.paths, h.messages, h.printers);
        // ShowPrinterSetup is read when the window opens, but the saved wallet counts are not.
        QVERIFY(window.ShowPrinterSetup->isChecked());
        // The wallet fields always open with 4 columns and 7 rows.
        QCOMPARE(window.WalletCols->text(), QStringLiteral("4"));
        QCOMPARE(window.WalletRows->text(), QStringLiteral("7"));
        // The panel opens on the parent of the RecentCWP folder, pics rather than pics/2004.
        QCOMPARE(window.panel()->currentFolder(), folder);
    }

    // JPG and GIF settings of "1" turn a type on. With neither on, the pattern is *.lnk alone; GIF
    // alone keeps *.lnk beside *.GIF, while JPG replaces *.lnk.
    void typeBoxesChooseTheOpeningPattern_data()
    {
        QTest::addColumn<QString>("jpg");
        QTest::addColumn<QString>("gif");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("none") << "0" << "0" << "*.lnk";
        QTest::newRow("jpg") << "1" << "0" << "*.Jpg";
        QTest::newRow("gif") << "0" << "1" << "*.lnk *.GIF";
        QTest::newRow("both") << "1" << "1" << "*.Jpg *.GIF";
    }
    void typeBoxesChooseTheOpeningPattern()
    {
        QFETCH(QString, jpg);
        QFETCH(QString, gif);
        QFETCH(QString, pattern);
        PrintHarness h;
        h.settings->setText(QStringLiteral("JPG"), jpg);
        h.settings->setText(QStringLiteral("GIF"), gif);
        frmPrint window(h.state, *h.settings, h.paths, h.messages, h.printers);
        QCOMPARE(window.panel()->filePattern(), pattern);
    }

    // With default settings, one click on the GIF box gives "*.lnk  *.GIF ". patternList keeps
    // double spaces and a trailing space, while filePattern is single spaced and trimmed.
    void aTypeBoxClickRebuildsThePattern()
    {
        PrintHarness h;
        frmPrint window(h.state, *h.settings, h.paths, h.messages, h.printers);
        window.panel()->typeBox(FilePatterns::Type::Gif)->click();
        QCOMPARE(window.patternList(), QStringLiteral("*.lnk  *.GIF "));
        window.panel()->typeBox(FilePatterns::Type::Jpg)->click();
        QCOMPARE(window.patternList(), QStringLiteral("*.Jpg  *.GIF "));
        QCOMPARE(window.panel()->filePattern(), QStringLiteral("*.Jpg *.GIF"));
    }

    // Letters, zero, an empty field and 9 rows are refused, while 7 rows, the opening value, is
    // accepted.
    void badWalletFieldsPrintNothing_data()
    {
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("rows");
        QTest::newRow("letters") << "x" << "7";
        QTest::newRow("zero columns") << "0" << "7";
        QTest::newRow("zero rows") << "4" << "0";
        QTest::newRow("empty") << "" << "7";
        QTest::newRow("too many rows") << "4" << "9";
    }
    void badWalletFieldsPrintNothing()
    {
        QFETCH(QString, columns);
        QFETCH(QString, rows);
        PrintHarness h;
        const QString a = h.flatPicture(QStringLiteral("a.jpg"), QSize(60, 40), Qt::red);
        frmPrint window(h.state, *h.settings, h.paths, h.messages, h.printers);
        bool dialogShown = false;
        // The printer dialog is replaced by a lambda that only records a call, so the test can
        // show the wallet fields are checked before any dialog would appear.
        window.setPrintDialog([&](QPrinter&) { dialogShown = true; return true; });
        window.ShowPrinterSetup->setChecked(true);
        window.SelectListEntry(a);
        window.PicTab->setCurrentIndex(PageLayouts::Wallet);
        window.PutPicture(1);
        window.WalletCols->setText(columns);
        window.WalletRows->setText(rows);
        window.PrintNow->click();
        // Exactly one message is reported, and it begins with kErrorPrefix.
        QCOMPARE(h.messages.count(), 1);
        QVERIFY(h.messages.last().startsWith(QLatin1String(frmPrint::kErrorPrefix)));
        QVERIFY(!dialogShown);
        // The fields' texts are saved as they stand, like the Setup box.
        QCOMPARE(h.settings->text(QStringLiteral("WalletCols")), columns);
        QCOMPARE(h.settings->text(QStringLiteral("ShowPrinterSetup")), QStringLiteral("1"));
    }

    void helpAndDone()
    {
        PrintHarness h;
        frmPrint window(h.state, *h.settings, h.paths, h.messages, h.printers);
        window.show();
        // Help opens a HelpWindow as a child of the window and sets HelpCommand to 1.
        window.Help->click();
        auto* help = window.findChild<HelpWindow*>();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QCOMPARE(h.state.HelpCommand, 1);
        help->close();
        // Done accepts the dialog, which hides it.
        window.Done->click();
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(!window.isVisible());
    }
};

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(PrintWindowTest)
#include "tst_printwindow.moc"
