/*
 * Qt Test suite that drives the frmTwain scanning window against a SANE test backend, pressing its
 * buttons by object name as a user would. Every test starts from a fresh window built in init().
 * Each pressed button is followed by a wait until the window is no longer busy, since its work
 * finishes while the event loop runs. Results are read from four places: the recorded messages,
 * the images handed to the display callback, the status text and the files in a temporary Pictures
 * folder. Scanner options are changed only through the editors of the window's ScanOptionsDialog,
 * so the window applies them itself.
 */
#include "SaneTestBackend.h"

#include "core/Messages.h"
#include "intake/ScanOptionsDialog.h"
#include "intake/ScanSourceDialog.h"
#include "intake/frmTwain.h"
#include "support/Patience.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QtTest>

#include <cmath>
#include <memory>

// Fixture whose members are shared by all tests; init() and cleanup() reset them around each test
// and each data row.
class TestFrmTwain : public QObject {
    Q_OBJECT
private:
    // Whether a scanner is present is switched with setScanner(); init() turns it on before every
    // test.
    SaneTestBackend backend;
    // Holds the Pictures folder that file scans write into; cleanup() deletes that folder, so file
    // numbering starts again at Scan0001 in each test.
    QTemporaryDir pictures;
    // Collects every message the window reports, read through count(), last() and texts().
    RecordingMessages messages;
    // One entry per page passed to the display callback, so a ten-page feeder run adds ten images.
    QList<QImage> shown;
    // Held by unique_ptr so a test can destroy the window, for example mid-scan, and build a new
    // one with open().
    std::unique_ptr<frmTwain> window;

    // Only builds the path; scanFiles() on a folder that does not exist yet gives an empty list.
    QString scanFolder() const { return pictures.filePath(QStringLiteral("Pictures")); }

    void open()
    {
        // The callback appends every page it receives; file scans must not call it, which several
        // tests check through an empty list.
        window = std::make_unique<frmTwain>(
            messages, [this](const QImage& page) { shown.append(page); }, scanFolder());
        window->show();
    }

    void click(const char* name)
    {
        // A failed check here only returns from this helper; the test is marked failed, but the
        // calling code keeps running.
        QPushButton* button = window->button(QLatin1String(name));
        QVERIFY2(button && button->isEnabled(), name);
        button->click();
    }

    // Polls while processing events, for at most 30 seconds, because scans and option changes
    // finish after the click returns.
    void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!window->isBusy(), 30000); }

    // Opens the settings dialog through butShowUI only when none is open, then reuses it; returns
    // null if it still did not open.
    ScanOptionsDialog* settings()
    {
        if (!window->optionsDialog()) {
            click("butShowUI");
            waitIdle();
        }
        return window->optionsDialog();
    }

    // The settings dialog's title; empty when it did not open.
    QString settingsTitle()
    {
        const ScanOptionsDialog* dialog = settings();
        return dialog ? dialog->windowTitle() : QString();
    }

    // Sets an option through the settings dialog, as the user does.
    void setOption(const char* name, const QVariant& value)
    {
        ScanOptionsDialog* dialog = settings();
        QVERIFY(dialog);
        // Each option's editor is looked up by the option's own name; a disabled editor counts as
        // a failure, just as a user could not change it.
        QWidget* editor = dialog->editor(QLatin1String(name));
        QVERIFY2(editor && editor->isEnabled(), name);
        if (auto* box = qobject_cast<QDoubleSpinBox*>(editor))
            box->setValue(value.toDouble());
        else if (auto* box = qobject_cast<QSpinBox*>(editor))
            box->setValue(value.toInt());
        else if (auto* box = qobject_cast<QCheckBox*>(editor))
            box->setChecked(value.toBool());
        else if (auto* list = qobject_cast<QComboBox*>(editor)) {
            // setCurrentText alone does not emit textActivated, which Qt sends only for a user's
            // choice, so the signal is emitted by hand to make the window react.
            list->setCurrentText(value.toString());
            emit list->textActivated(value.toString());
        } else
            QFAIL(name);
        // Waiting after each option keeps the changes in order; a later option such as
        // read-delay-duration can depend on an earlier one being applied.
        waitIdle();
    }

    // Corners are given in millimetres (see the dpi note in the data rows) and set in the order
    // left, top, right, bottom.
    void setArea(double left, double top, double right, double bottom)
    {
        setOption("tl-x", left);
        setOption("tl-y", top);
        setOption("br-x", right);
        setOption("br-y", bottom);
    }

    QStringList scanFiles() const
    {
        // Hidden files are listed too, so any file a scan leaves behind counts against "nothing
        // kept".
        return QDir(scanFolder()).entryList(QDir::Files | QDir::Hidden);
    }

    // A large colour page sent slowly: it cannot end before a cancel.
    void slowScan()
    {
        // 200 by 200 mm at 600 dpi is about 4724 pixels a side in colour, which with the read
        // delay makes the page long enough to interrupt.
        setOption("mode", QStringLiteral("Color"));
        setOption("read-delay", true);
        setOption("read-delay-duration", 200000);
        setArea(0, 0, 200, 200);
        setOption("resolution", 600.0);
    }

private slots:
    // Runs once before the first test, not before each one.
    void initTestCase()
    {
        SaneTestBackend::ignoreBrokenPipes();
        SaneTestBackend::keepLoaded();
    }

    // Runs before every test function and every data row, so each starts with a scanner present,
    // no recorded messages or pages, and a new window.
    void init()
    {
        backend.setScanner(true);
        messages.clear();
        shown.clear();
        open();
    }

    // Destroys the window first, then removes the scan folder together with whatever files the
    // test wrote.
    void cleanup()
    {
        window.reset();
        QDir(scanFolder()).removeRecursively();
    }

    // One message must list both test devices; the ", " after test:0 shows it comes before test:1
    // in a separated list.
    void showSourcesListsTheScanners()
    {
        click("butShowSources");
        waitIdle();
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().startsWith(QStringLiteral("Available Sources: ")), qPrintable(messages.last()));
        QVERIFY(messages.last().contains(QStringLiteral("(test:0), ")));
        QVERIFY(messages.last().contains(QStringLiteral("(test:1)")));
    }

    void withoutAScannerNothingIsScanned()
    {
        // The old window is destroyed before the scanner is removed, and the new window is only
        // built afterwards, so it starts without any scanner.
        window.reset();
        backend.setScanner(false);
        open();
        click("butShowSources");
        waitIdle();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("There are no twain sources available!")});
        // Each acquire button must stay enabled without a scanner and must give exactly one
        // message of its own, hence the clear on every pass.
        for (const char* acquire : {"butAcquire", "butAcquireNoUi", "butAcquireFile"}) {
            messages.clear();
            click(acquire);
            waitIdle();
            QCOMPARE(messages.count(), 1);
            QVERIFY2(messages.last().startsWith(QStringLiteral("No scanner was found.")), qPrintable(messages.last()));
        }
        QVERIFY(shown.isEmpty());
        QVERIFY(scanFiles().isEmpty());
    }

    void acquireShowsThePageAtTheChosenResolutionAndArea_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("resolution");
        QTest::addColumn<QRectF>("area");
        QTest::addColumn<QSize>("size");
        // 254 dpi is 10 pixels a millimetre, 127 dpi 5.
        QTest::newRow("Acquire, grey") << QByteArray("butAcquire") << "Gray" << 254.0
                                      << QRectF(QPointF(10, 20), QPointF(30, 60)) << QSize(200, 400);
        // 127 dpi gives 5 pixels a millimetre: the 120 by 40 mm area becomes 600 by 200 pixels,
        // just as 20 by 40 mm at 254 dpi gives 200 by 400.
        QTest::newRow("AcquireBuffered, colour") << QByteArray("butAcquireBuffered") << "Color" << 127.0
                                                << QRectF(QPointF(0, 0), QPointF(120, 40)) << QSize(600, 200);
    }

    void acquireShowsThePageAtTheChosenResolutionAndArea()
    {
        QFETCH(QByteArray, button);
        QFETCH(QString, mode);
        QFETCH(double, resolution);
        QFETCH(QRectF, area);
        QFETCH(QSize, size);
        // Mode, resolution and area are all set before the click, so the single scan uses all
        // three.
        setOption("mode", mode);
        setOption("resolution", resolution);
        setArea(area.left(), area.top(), area.right(), area.bottom());
        click(button.constData());
        waitIdle();
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.last()));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().size(), size);
        // Compares two booleans: the image is Grayscale8 exactly when the mode was Gray, and in no
        // other format otherwise.
        QCOMPARE(shown.first().format() == QImage::Format_Grayscale8, mode == QLatin1String("Gray"));
        // The status text reports the pixel size, e.g. "Scanned 200 x 400 pixels" for the grey
        // row.
        QCOMPARE(window->statusText(), QStringLiteral("Scanned %1 x %2 pixels").arg(size.width()).arg(size.height()));
        QVERIFY(scanFiles().isEmpty());
    }

    void acquireNoUiScansThePresetAreaAt300Dpi()
    {
        // Whatever was set before, the preset applies.
        setOption("resolution", 50.0);
        setArea(0, 0, 100, 100);
        click("butAcquireNoUi");
        waitIdle();
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.last()));
        QCOMPARE(shown.size(), 1);
        // Left 3, top 0, right 5, bottom 8 picas, on the scanner's whole
        // millimetres: 13 to 21 mm across, 0 to 34 mm down, at 300 dpi.
        QVERIFY2(std::abs(shown.first().width() - 8 * 300 / 25.4) <= 1.0, qPrintable(QString::number(shown.first().width())));
        QVERIFY2(std::abs(shown.first().height() - 34 * 300 / 25.4) <= 1.0, qPrintable(QString::number(shown.first().height())));
        // The settings dialog shows the user's settings again.
        const ScanOptionsDialog* dialog = settings();
        QVERIFY(dialog);
        // The values here are the ones set before the preset scan (50 dpi and the 0 to 100 area),
        // not the preset's 300 dpi.
        const QList<ScanOption> options = dialog->options();
        QCOMPARE(findScanOption(options, QStringLiteral("resolution"))->value.toDouble(), 50.0);
        QCOMPARE(findScanOption(options, QStringLiteral("tl-x"))->value.toDouble(), 0.0);
        QCOMPARE(findScanOption(options, QStringLiteral("br-y"))->value.toDouble(), 100.0);
    }

    void thePresetHoldsForItsOwnScanOnly_data()
    {
        QTest::addColumn<QByteArray>("button");
        // Each row sets resolution 127 first; the area is then changed only when userArea is true.
        QTest::addColumn<bool>("userArea");   // false: the scanner's own area
        QTest::newRow("Acquire, the scanner's own area") << QByteArray("butAcquire") << false;
        QTest::newRow("Acquire, the user's area") << QByteArray("butAcquire") << true;
        QTest::newRow("AcquireBuffered, the user's area") << QByteArray("butAcquireBuffered") << true;
        QTest::newRow("AcquireFile, the user's area") << QByteArray("butAcquireFile") << true;
    }

    void thePresetHoldsForItsOwnScanOnly()
    {
        QFETCH(QByteArray, button);
        QFETCH(bool, userArea);
        // (The test scanner's own resolution is outside its own range: one
        // it cannot be given again.)
        setOption("resolution", 127.0);
        if (userArea)
            setArea(0, 0, 40, 20);
        // The five values are read from the open dialog before any scan, to be compared with the
        // same five after the three scans.
        QList<double> before;
        for (const char* name : {"resolution", "tl-x", "tl-y", "br-x", "br-y"})
            before.append(findScanOption(settings()->options(), QLatin1String(name))->value.toDouble());
        // The settings dialog stays open through the preset's scan.
        click("butAcquire");
        waitIdle();
        // The preset scan in the middle must not leave its resolution or area behind for the scan
        // that follows it.
        click("butAcquireNoUi");
        waitIdle();
        click(button.constData());
        waitIdle();
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.last()));
        QList<double> after;
        for (const char* name : {"resolution", "tl-x", "tl-y", "br-x", "br-y"})
            after.append(findScanOption(settings()->options(), QLatin1String(name))->value.toDouble());
        QCOMPARE(after, before);
        // Two displayed images for AcquireFile, because its own scan is written to a file instead
        // of being shown; three for the other rows.
        QCOMPARE(shown.size(), button == "butAcquireFile" ? 2 : 3);
        const QSize own = shown.first().size();
        if (userArea)
            QCOMPARE(own, QSize(200, 100));
        // The second image comes from the preset, so its size must differ from that of the user's
        // settings.
        QVERIFY(shown.at(1).size() != own);
        // The last scan is read back from Scan0001.bmp for AcquireFile, otherwise from the last
        // shown image; either must match the first scan.
        const QSize last = button == "butAcquireFile"
            ? QImage(QDir(scanFolder()).filePath(QStringLiteral("Scan0001.bmp"))).size()
            : shown.last().size();
        QCOMPARE(last, own);
    }

    void acquireFileWritesANewNumberedFile()
    {
        setOption("resolution", 127.0);
        setArea(0, 0, 40, 20);
        click("butAcquireFile");
        waitIdle();
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.last()));
        const QString first = QDir(scanFolder()).filePath(QStringLiteral("Scan0001.bmp"));
        // The status names the file and then the folder, with the folder path appended as given.
        QCOMPARE(window->statusText(), QStringLiteral("Scanned into Scan0001.bmp in ") + scanFolder());
        // 40 by 20 mm at 127 dpi, as above, gives a 200 by 100 pixel file.
        QCOMPARE(QImage(first).size(), QSize(200, 100));
        click("butAcquireFile");
        waitIdle();
        // QDir sorts entries by name by default, so the order of the two files is checked too: the
        // second scan takes the next number and keeps the first file.
        QCOMPARE(scanFiles(), (QStringList{QStringLiteral("Scan0001.bmp"), QStringLiteral("Scan0002.bmp")}));
        QVERIFY(shown.isEmpty());
    }

    void failingScannerShowsItsErrorAndKeepsNothing_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::newRow("Acquire") << QByteArray("butAcquire");
        QTest::newRow("AcquireFile") << QByteArray("butAcquireFile");
        QTest::newRow("AcquireNoUi") << QByteArray("butAcquireNoUi");
    }

    void failingScannerShowsItsErrorAndKeepsNothing()
    {
        QFETCH(QByteArray, button);
        setOption("resolution", 127.0);
        setArea(0, 0, 10, 10);
        // The test scanner jams on every read.
        setOption("enable-test-options", true);
        setOption("read-return-value", QStringLiteral("SANE_STATUS_JAMMED"));
        click(button.constData());
        waitIdle();
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().contains(QStringLiteral("Document feeder jammed")), qPrintable(messages.last()));
        // A failed scan leaves no image and no file, only its one message and this status.
        QCOMPARE(window->statusText(), QStringLiteral("Scan failed"));
        QVERIFY(shown.isEmpty());
        QVERIFY(scanFiles().isEmpty());
        // Once the scanner works again, so does the window.
        setOption("read-return-value", QStringLiteral("Default"));
        click(button.constData());
        waitIdle();
        // Still one message: the earlier error is not cleared, and the working scan adds nothing.
        QCOMPARE(messages.count(), 1);
        // One result in all, counted wherever this button's kind of scan puts it.
        QCOMPARE(shown.size() + scanFiles().size(), 1);
    }

    void aFeederGivesEveryPage_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::newRow("Acquire") << QByteArray("butAcquire");
        QTest::newRow("AcquireBuffered") << QByteArray("butAcquireBuffered");
        QTest::newRow("AcquireFile") << QByteArray("butAcquireFile");
    }

    void aFeederGivesEveryPage()
    {
        QFETCH(QByteArray, button);
        // The test scanner's feeder holds ten pages.
        setOption("source", QStringLiteral("Automatic Document Feeder"));
        setOption("resolution", 127.0);
        // 10 by 20 mm at 127 dpi is 50 by 100 pixels for every feeder page.
        setArea(0, 0, 10, 20);
        click(button.constData());
        waitIdle();
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.last()));
        if (button == "butAcquireFile") {
            QStringList expected;
            for (int n = 1; n <= 10; ++n)
                expected.append(QStringLiteral("Scan%1.bmp").arg(n, 4, 10, QLatin1Char('0')));
            QCOMPARE(scanFiles(), expected);
            for (const QString& name : expected)
                QCOMPARE(QImage(QDir(scanFolder()).filePath(name)).size(), QSize(50, 100));
            // The status names only the last file written.
            QCOMPARE(window->statusText(), QStringLiteral("Scanned into Scan0010.bmp in ") + scanFolder());
            QVERIFY(shown.isEmpty());
        } else {
            // Each page was shown in turn, the last one stays.
            QCOMPARE(shown.size(), 10);
            for (const QImage& page : std::as_const(shown))
                QCOMPARE(page.size(), QSize(50, 100));
            QCOMPARE(window->statusText(), QStringLiteral("Scanned 50 x 100 pixels"));
            QVERIFY(scanFiles().isEmpty());
        }
        // The feeder is filled again: the next acquisition takes ten more.
        click(button.constData());
        waitIdle();
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.last()));
        // Only one of the two counts grows for a given button, so their sum must reach 20 after
        // the second run of ten.
        QCOMPARE(shown.size() + scanFiles().size(), 20);
    }

    void cancelBetweenPagesKeepsThePagesTaken_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::newRow("Acquire") << QByteArray("butAcquire");
        QTest::newRow("AcquireFile") << QByteArray("butAcquireFile");
    }

    void cancelBetweenPagesKeepsThePagesTaken()
    {
        QFETCH(QByteArray, button);
        setOption("source", QStringLiteral("Automatic Document Feeder"));
        setOption("resolution", 127.0);
        // Slow pages (a pause after every 64 KiB), so that the feeder cannot
        // be through before the cancel.
        setArea(0, 0, 60, 120);
        setOption("read-delay", true);
        setOption("read-delay-duration", 200000);
        click(button.constData());
        // Waits while pages arrive until at least two are taken, then cancels with the rest of the
        // feeder still to come.
        QTRY_VERIFY_WITH_TIMEOUT(shown.size() + scanFiles().size() >= 2, 30000);
        window->findChild<QPushButton*>(QStringLiteral("butCancel"))->click();
        waitIdle();
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.last()));
        QCOMPARE(window->statusText(), QStringLiteral("Scan cancelled"));
        // Every page taken before the cancel stays, whole; nothing of the
        // page on the way.
        const QStringList files = scanFiles();
        const int taken = int(shown.size() + files.size());
        // At least the two awaited pages, and fewer than the feeder's ten, since the cancel came
        // before the end.
        QVERIFY2(taken >= 2 && taken < 10, qPrintable(QString::number(taken)));
        for (const QImage& page : std::as_const(shown))
            QCOMPARE(page.size(), QSize(300, 600));
        // Files must be numbered without gaps from Scan0001, each a whole 300 by 600 page.
        for (int n = 1; n <= files.size(); ++n) {
            const QString name = QStringLiteral("Scan%1.bmp").arg(n, 4, 10, QLatin1Char('0'));
            QCOMPARE(files.at(n - 1), name);
            QCOMPARE(QImage(QDir(scanFolder()).filePath(name)).size(), QSize(300, 600));
        }
        // Pages land either in files or in the display, never both: files exist exactly for
        // AcquireFile.
        QCOMPARE(button == "butAcquireFile", !files.isEmpty());
    }

    void cancelStopsTheScan()
    {
        slowScan();
        click("butAcquireFile");
        QPushButton* cancel = window->findChild<QPushButton*>(QStringLiteral("butCancel"));
        // While scanning, the cancel button is shown and Acquire is disabled; both return to
        // normal after the cancel.
        QVERIFY(cancel->isVisible());
        QVERIFY(!window->button(QStringLiteral("butAcquire"))->isEnabled());
        // Cancels only once the status shows the scan has begun, not while it is still starting.
        QTRY_VERIFY_WITH_TIMEOUT(window->statusText().startsWith(QStringLiteral("Scanning... ")), 20000);
        cancel->click();
        waitIdle();
        QCOMPARE(window->statusText(), QStringLiteral("Scan cancelled"));
        QVERIFY(!cancel->isVisible());
        QVERIFY(window->button(QStringLiteral("butAcquire"))->isEnabled());
        QVERIFY(messages.texts().isEmpty());
        QVERIFY(shown.isEmpty());
        // Cancelling the only page keeps neither a file nor a shown image.
        QVERIFY(scanFiles().isEmpty());
    }

    void closingDuringAScanEndsIt()
    {
        slowScan();
        click("butAcquire");
        QTRY_VERIFY_WITH_TIMEOUT(window->statusText().startsWith(QStringLiteral("Scanning... ")), 20000);
        // The window is closed and destroyed while the slow page is still being read.
        window->close();
        window.reset();
        // The scanner was let go: a new window finds it at once.
        open();
        // The new window must be able to list the scanners right away after the old one was torn
        // down mid-scan.
        click("butShowSources");
        waitIdle();
        QVERIFY2(messages.last().startsWith(QStringLiteral("Available Sources: ")), qPrintable(messages.last()));
        QVERIFY(shown.isEmpty());
    }

    void selectSourcePicksTheScanner()
    {
        // The dialog title ends with the device name; the first device is in use by default.
        QVERIFY(settingsTitle().endsWith(QStringLiteral("test:0")));
        click("butSelectSource");
        // The source dialog appears after the click returns, so its presence is polled for.
        QTRY_VERIFY_WITH_TIMEOUT(window->sourceDialog(), 20000);
        ScanSourceDialog* dialog = window->sourceDialog();
        QVERIFY(dialog->list()->count() >= 2);
        // The list opens on the scanner in use, row 0 at first and row 1 after the switch.
        QCOMPARE(dialog->list()->currentRow(), 0);
        dialog->list()->setCurrentRow(1);
        dialog->accept();
        waitIdle();
        QVERIFY(window->statusText().contains(QStringLiteral("(test:1)")));
        // The first scanner's settings are closed.
        QTRY_VERIFY_WITH_TIMEOUT(!window->optionsDialog(), Patience::kOtherThreadMs);
        QVERIFY(settingsTitle().endsWith(QStringLiteral("test:1")));
        click("butAcquire");
        waitIdle();
        QCOMPARE(shown.size(), 1);
        // Cancelling the choice keeps the scanner.
        ScanOptionsDialog* open = settings();
        QVERIFY(open);
        open->close();
        QTRY_VERIFY_WITH_TIMEOUT(!window->optionsDialog(), Patience::kOtherThreadMs);
        click("butSelectSource");
        QTRY_VERIFY_WITH_TIMEOUT(window->sourceDialog(), 20000);
        QCOMPARE(window->sourceDialog()->list()->currentRow(), 1);
        // Rejecting must leave the window idle at once, without any wait, and keep test:1.
        window->sourceDialog()->reject();
        QVERIFY(!window->isBusy());
        QVERIFY(settingsTitle().endsWith(QStringLiteral("test:1")));
    }

    void showUiFollowsTheScannersChanges()
    {
        ScanOptionsDialog* dialog = settings();
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(messages.texts().isEmpty());
        // The int option stays disabled until enable-test-options is switched on.
        QVERIFY(!dialog->editor(QStringLiteral("int"))->isEnabled());
        setOption("enable-test-options", true);
        // Options the change switched on can be set now.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->editor(QStringLiteral("int"))->isEnabled(), Patience::kOtherThreadMs);
        setOption("int", 42);
        // The value typed into the editor shows up in the dialog's option list.
        QCOMPARE(findScanOption(dialog->options(), QStringLiteral("int"))->value.toInt(), 42);
    }

    void settingsFitTheirDialogWithoutASideScroll_data()
    {
        QTest::addColumn<bool>("testOptions");
        QTest::addColumn<bool>("smallest");
        QTest::newRow("default size") << false << false;
        QTest::newRow("smallest size") << false << true;
        QTest::newRow("default size, every option") << true << false;
        QTest::newRow("smallest size, every option") << true << true;
    }

    void settingsFitTheirDialogWithoutASideScroll()
    {
        QFETCH(bool, testOptions);
        QFETCH(bool, smallest);
        // With test options on, the dialog holds many more editors to fit into the same width.
        if (testOptions)
            setOption("enable-test-options", true);
        ScanOptionsDialog* dialog = settings();
        QVERIFY(dialog);
        if (smallest)
            dialog->resize(dialog->minimumSize());
        // Even at its smallest, the dialog must stay at least 300 by 200 pixels.
        QVERIFY(dialog->width() >= 300 && dialog->height() >= 200);
        auto* scroll = dialog->findChild<QScrollArea*>();
        QVERIFY(scroll);
        // Lets pending layout work run after the resize, so the geometries read below are current.
        QCoreApplication::processEvents();
        QWidget* widest = nullptr;
        // The widest direct child is looked for only to name it in the failure message.
        for (QWidget* child : scroll->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!widest || child->geometry().right() > widest->geometry().right())
                widest = child;
        }
        QVERIFY2(scroll->horizontalScrollBar()->maximum() == 0,
                 qPrintable(QStringLiteral("%1 reaches %2 of %3").arg(widest->objectName())
                                .arg(widest->geometry().right()).arg(scroll->viewport()->width())));
        // Every title and control stands inside the dialog's width.
        for (QWidget* child : scroll->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(child->geometry().right() < scroll->viewport()->width(), qPrintable(child->objectName()));
    }

    void capabilitiesFormDoesNothing()
    {
        // The click must leave the window idle, with no message and an empty status.
        click("butCapabilitiesForm");
        QVERIFY(!window->isBusy());
        QVERIFY(messages.texts().isEmpty());
        QVERIFY(window->statusText().isEmpty());
    }
};

// QTEST_MAIN supplies main(); the moc include below is needed because this Q_OBJECT class is
// declared in a .cpp file.
QTEST_MAIN(TestFrmTwain)
#include "tst_frmtwain.moc"
