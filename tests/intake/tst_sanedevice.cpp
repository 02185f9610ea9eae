/*
 * Exercises the scanner wrappers against the SANE test backend: a session lists and opens
 * scanners, a device describes and sets options and scans pages, and the reader-thread helpers
 * report how the backend's read threads are cancelled. Each test gets a fresh session and the
 * device "test:0" from init, and cleanup releases the device before the session it came from.
 * Options are set by name through set, which looks each one up in the device's current list and
 * records a failure on a missing option or a rejected value. A second test object with no scanner
 * runs first from a hand-written main, before the scanner tests.
 */
#include "SaneTestBackend.h"

#include "intake/SaneDevice.h"
#include "intake/SaneReaderThreads.h"
#include "intake/SaneSession.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <atomic>
#include <thread>

#include <pthread.h>

namespace {

// Every pixel of the picture has that colour.
bool allPixels(const QImage& image, QRgb colour)
{
    // Converting to RGB32 lets grey, one-bit and sixteen-bit pages all be checked the same way.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // The alpha byte is masked off, so only the colour channels are compared.
            if ((line[x] & 0xffffff) != (colour & 0xffffff))
                return false;
        }
    }
    return true;
}

} // namespace

// Members are destroyed in reverse order, so the backend outlives the session and the device.
class TestSaneDevice : public QObject {
    Q_OBJECT
private:
    SaneTestBackend backend;
    std::unique_ptr<SaneSession> session;
    std::unique_ptr<SaneDevice> device;
    // Never set; passed as the cancel flag for scans that must run to the end.
    const std::atomic<bool> notCancelled{false};

    void set(const char* name, const QVariant& value)
    {
        // The option list is read afresh on each call because setting one option can switch others
        // on or off.
        const QList<ScanOption> options = device->options();
        const ScanOption* option = findScanOption(options, QLatin1String(name));
        // A failure recorded here returns from set only; the calling test keeps running, though it
        // is already marked failed.
        QVERIFY2(option, name);
        const SaneDevice::SetResult result = device->setOption(option->index, value);
        QVERIFY2(result.ok, qPrintable(result.error));
    }

    // Corners are in millimetres, top-left then bottom-right.
    void setArea(double left, double top, double right, double bottom)
    {
        set("tl-x", left);
        set("tl-y", top);
        set("br-x", right);
        set("br-y", bottom);
    }

    // An empty progress callback and the flag that stays false: one blocking scan of a whole page.
    SaneDevice::Page scan() { return device->scanPage({}, notCancelled); }

private slots:
    void initTestCase()
    {
        SaneTestBackend::ignoreBrokenPipes();
        SaneTestBackend::keepLoaded();
    }

    void init()
    {
        session = std::make_unique<SaneSession>();
        // init records a failure if either step fails, so the tests rely on both the session and
        // the device being present.
        QVERIFY2(session->isOpen(), qPrintable(session->error()));
        QString error;
        device = session->open(QStringLiteral("test:0"), &error);
        QVERIFY2(device, qPrintable(error));
    }

    void cleanup()
    {
        // The device goes first, since it was opened through the session.
        device.reset();
        session.reset();
    }

    void listsTheTestScanners()
    {
        QString error;
        const QList<ScanSource> sources = session->sources(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!sources.isEmpty());
        QCOMPARE(sources.first().name, QStringLiteral("test:0"));
        QVERIFY(!sources.first().model.isEmpty());
    }

    void onlyOneSessionAtATime()
    {
        // The fixture's session is still open here, so a second one must refuse both on
        // construction and on open.
        const SaneSession second;
        QVERIFY(!second.isOpen());
        QVERIFY(!second.error().isEmpty());
        QString error;
        QVERIFY(!second.open(QStringLiteral("test:0"), &error));
        QVERIFY(!error.isEmpty());
    }

    void unknownScannerIsNotOpened()
    {
        QString error;
        QVERIFY(!session->open(QStringLiteral("test:nothing-here"), &error));
        QVERIFY(error.contains(QStringLiteral("test:nothing-here")));
    }

    void optionsAreDescribed()
    {
        const QList<ScanOption> options = device->options();
        const ScanOption* resolution = findScanOption(options, QStringLiteral("resolution"));
        QVERIFY(resolution);
        QCOMPARE(resolution->unit, ScanOption::Unit::Dpi);
        QCOMPARE(resolution->constraint, ScanOption::Constraint::Range);
        QVERIFY(resolution->minimum >= 1.0 && resolution->maximum >= 300.0);
        QVERIFY(resolution->value.toDouble() > 0.0);
        const ScanOption* mode = findScanOption(options, QStringLiteral("mode"));
        QVERIFY(mode);
        QVERIFY(mode->strings.contains(QStringLiteral("Color")));
        QCOMPARE(mode->value.toString(), QStringLiteral("Gray"));
        // A change that switches other options on asks for a fresh read.
        const ScanOption* testOptions = findScanOption(options, QStringLiteral("enable-test-options"));
        QVERIFY(testOptions);
        // int stays inactive until enable-test-options is set; reloadOptions tells the caller that
        // the list it holds is out of date.
        QVERIFY(!findScanOption(options, QStringLiteral("int"))->active);
        const SaneDevice::SetResult result = device->setOption(testOptions->index, true);
        QVERIFY(result.ok);
        QVERIFY(result.reloadOptions);
        QVERIFY(findScanOption(device->options(), QStringLiteral("int"))->active);
    }

    void pageFollowsResolutionAndArea_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("resolution");
        QTest::addColumn<QRectF>("area");   // millimetres
        QTest::addColumn<QSize>("size");
        // 254 dpi is 10 pixels a millimetre, 127 dpi 5.
        QTest::newRow("grey 254 dpi") << "Gray" << 254.0 << QRectF(QPointF(10, 20), QPointF(30, 60)) << QSize(200, 400);
        // 200 by 100 mm at 5 pixels a millimetre gives 1000 by 500.
        QTest::newRow("colour 127 dpi, full width")
            << "Color" << 127.0 << QRectF(QPointF(0, 0), QPointF(200, 100)) << QSize(1000, 500);
        // 1 by 2 mm at 10 pixels a millimetre gives 10 by 20.
        QTest::newRow("colour 254 dpi, small") << "Color" << 254.0 << QRectF(QPointF(5, 5), QPointF(6, 7))
                                              << QSize(10, 20);
        // Some megabytes: read into memory of the large kind.
        QTest::newRow("colour 254 dpi, large") << "Color" << 254.0 << QRectF(QPointF(0, 0), QPointF(200, 100))
                                              << QSize(2000, 1000);
    }

    void pageFollowsResolutionAndArea()
    {
        QFETCH(QString, mode);
        QFETCH(double, resolution);
        QFETCH(QRectF, area);
        QFETCH(QSize, size);
        set("mode", mode);
        set("test-picture", QStringLiteral("Solid white"));
        setArea(area.left(), area.top(), area.right(), area.bottom());
        set("resolution", resolution);
        const SaneDevice::Page page = scan();
        QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
        QCOMPARE(page.image.size(), size);
        QVERIFY(allPixels(page.image, qRgb(255, 255, 255)));
        // Grey mode must come back as Grayscale8 and colour mode as some other format.
        QCOMPARE(page.image.format() == QImage::Format_Grayscale8, mode == QLatin1String("Gray"));
    }

    void pixelsArriveAsScanned_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("threePass");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("grey 8, white") << "Gray" << 8 << false << "Solid white" << qRgb(255, 255, 255);
        QTest::newRow("grey 1, black") << "Gray" << 1 << false << "Solid black" << qRgb(0, 0, 0);
        QTest::newRow("grey 1, white") << "Gray" << 1 << false << "Solid white" << qRgb(255, 255, 255);
        QTest::newRow("colour 16, white") << "Color" << 16 << false << "Solid white" << qRgb(255, 255, 255);
        QTest::newRow("colour three passes, white") << "Color" << 8 << true << "Solid white" << qRgb(255, 255, 255);
        QTest::newRow("colour three passes, black") << "Color" << 8 << true << "Solid black" << qRgb(0, 0, 0);
    }

    void pixelsArriveAsScanned()
    {
        QFETCH(QString, mode);
        QFETCH(int, depth);
        QFETCH(bool, threePass);
        QFETCH(QString, picture);
        QFETCH(QRgb, colour);
        set("mode", mode);
        set("depth", depth);
        if (threePass)
            set("three-pass", true);
        set("test-picture", picture);
        // 20 by 10 mm at 127 dpi, 5 pixels a millimetre, gives 100 by 50 for every depth and pass
        // count.
        setArea(0, 0, 20, 10);
        set("resolution", 127.0);
        const SaneDevice::Page page = scan();
        QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
        QCOMPARE(page.image.size(), QSize(100, 50));
        QVERIFY(allPixels(page.image, colour));
    }

    void colourPatternHasColours()
    {
        set("mode", QStringLiteral("Color"));
        set("test-picture", QStringLiteral("Color pattern"));
        set("resolution", 50.0);
        const SaneDevice::Page page = scan();
        QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
        const QImage rgb = page.image.convertToFormat(QImage::Format_RGB32);
        bool coloured = false;
        for (int y = 0; y < rgb.height() && !coloured; ++y) {
            for (int x = 0; x < rgb.width() && !coloured; ++x) {
                const QColor c = rgb.pixelColor(x, y);
                coloured = c.red() != c.green() || c.green() != c.blue();
            }
        }
        QVERIFY(coloured);
    }

    void handScannerPageEndsWithItsData()
    {
        set("hand-scanner", true);
        set("resolution", 127.0);
        const SaneDevice::Page page = scan();
        QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
        // A hand scanner is 11 cm wide.
        QCOMPARE(page.image.width(), 550);
        QVERIFY(page.image.height() > 0);
    }

    void failingScannerGivesNoPicture()
    {
        // The test scanner's feeder runs empty at every eleventh page.
        set("source", QStringLiteral("Automatic Document Feeder"));
        set("resolution", 127.0);
        setArea(0, 0, 10, 10);
        SaneDevice::Page page;
        // At most eleven scans; the loop stops at the first error, which must be the empty feeder.
        for (int i = 0; i < 11 && page.error.isEmpty(); ++i)
            page = scan();
        QVERIFY2(page.error.contains(QStringLiteral("Document feeder out of documents")), qPrintable(page.error));
        QVERIFY(page.image.isNull());
        QVERIFY(!page.cancelled);
        // noDocuments marks an empty feeder apart from other errors.
        QVERIFY(page.noDocuments);
        // The scanner is ready for the next page.
        set("source", QStringLiteral("Flatbed"));
        const SaneDevice::Page next = scan();
        QVERIFY2(next.error.isEmpty(), qPrintable(next.error));
        // 10 by 10 mm at 5 pixels a millimetre gives 50 by 50.
        QCOMPARE(next.image.size(), QSize(50, 50));
        QVERIFY(!next.noDocuments);
    }

    void cancelStopsARunningScan_data()
    {
        QTest::addColumn<bool>("nonBlocking");
        QTest::newRow("blocking reads") << false;
        QTest::newRow("non-blocking reads") << true;
    }

    void cancelStopsARunningScan()
    {
        QFETCH(bool, nonBlocking);
        if (nonBlocking) {
            set("non-blocking", true);
            set("select-fd", true);
        }
        // A large, slow page: it cannot end before the cancel.
        set("mode", QStringLiteral("Color"));
        set("read-delay", true);
        set("read-delay-duration", 200000);
        setArea(0, 0, 200, 200);
        set("resolution", 600.0);
        // The progress callback sets reading once data flows, so the cancel lands in the middle of
        // the page rather than before the scan starts.
        std::atomic<bool> cancelRequested{false};
        std::atomic<bool> reading{false};
        QFuture<SaneDevice::Page> running = QtConcurrent::run([&] {
            return device->scanPage([&](int) { reading = true; }, cancelRequested);
        });
        // The 20-second limits leave room for the slow reads.
        QTRY_VERIFY_WITH_TIMEOUT(reading, 20000);
        cancelRequested = true;
        QTRY_VERIFY_WITH_TIMEOUT(running.isFinished(), 20000);
        const SaneDevice::Page page = running.result();
        // A cancelled page reports cancelled with no error text and no image.
        QVERIFY(page.cancelled);
        QVERIFY(page.error.isEmpty());
        QVERIFY(page.image.isNull());
    }

    // The test scanner reads each page on a thread that the scanner library
    // cancels when the page ends, or at once when the read fails. Cancelled
    // inside malloc, that thread once left the allocator locked and the
    // scan hung for good, a few times in a thousand scans on a busy machine.
    void scannerThreadsAreCancelledOnlyWhereTheyWait()
    {
        // Checked first, since the count below would mean nothing without it.
        QVERIFY(SaneReaderThreads::cancelledOnlyWhereTheyWait());
        // Counted relative to before, because earlier tests have scanned too.
        const int before = SaneReaderThreads::deferredThreads();
        set("resolution", 127.0);
        setArea(0, 0, 10, 10);
        set("enable-test-options", true);
        // Whole pages, and pages whose first read fails: each one ends.
        for (int i = 0; i < 100; ++i) {
            set("read-return-value", i % 2 ? QStringLiteral("SANE_STATUS_JAMMED") : QStringLiteral("Default"));
            const SaneDevice::Page page = scan();
            QCOMPARE(page.image.isNull(), bool(i % 2));
        }
        // Each of the 100 pages, whole or failed, adds exactly one to the count.
        QCOMPARE(SaneReaderThreads::deferredThreads(), before + 100);
    }

    void otherThreadsKeepTheirCancellation()
    {
        int kept = -1;
        // pthread_setcanceltype hands back the previous type in its second argument, so kept shows
        // an ordinary thread's own asynchronous setting took effect and was left alone.
        std::thread([&kept] {
            pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, nullptr);
            pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, &kept);
        }).join();
        QCOMPARE(kept, int(PTHREAD_CANCEL_ASYNCHRONOUS));
        // Both the backend module and the main scanner library count; a Qt library, a folder whose
        // name merely begins with libsane, and null do not.
        QVERIFY(SaneReaderThreads::isScannerLibrary("/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1"));
        QVERIFY(SaneReaderThreads::isScannerLibrary("/usr/lib/x86_64-linux-gnu/libsane.so.1"));
        QVERIFY(!SaneReaderThreads::isScannerLibrary("/usr/lib/x86_64-linux-gnu/libQt6Core.so.6"));
        QVERIFY(!SaneReaderThreads::isScannerLibrary("/opt/libsanely/libfoo.so"));
        QVERIFY(!SaneReaderThreads::isScannerLibrary(nullptr));
    }
};

// Runs on its own with a backend built with false, so it never shares the scanner fixture.
class TestNoScanner : public QObject {
    Q_OBJECT
private slots:
    void noScannerIsAnEmptyList()
    {
        const SaneTestBackend none(false);
        const SaneSession session;
        // With no scanner the session still opens, and an empty list is not an error.
        QVERIFY(session.isOpen());
        QString error;
        QVERIFY(session.sources(&error).isEmpty());
        QVERIFY(error.isEmpty());
    }
};

int main(int argc, char* argv[])
{
    // QCoreApplication is enough here, as nothing shows a widget.
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        TestNoScanner none;
        // Exit statuses are ORed, so a failure in either test object makes the result nonzero.
        status |= QTest::qExec(&none, argc, argv);
    }
    TestSaneDevice device;
    status |= QTest::qExec(&device, argc, argv);
    return status;
}

#include "tst_sanedevice.moc"
