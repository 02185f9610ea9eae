// Web and e-mail copies run beside the window: a pipe named as a picture is
// refused with a message, an edit during a copy keeps it counted as
// running, a copy leaves Qt's own threads free for painting, and Quit ends a
// copy that still runs.

#include "CommandBarFixture.h"

#include "viewer/BackgroundCopy.h"
#include "viewer/ViewerFileCommands.h"

#include <QAction>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>

class TestBackgroundCopies : public QObject {
    Q_OBJECT

private slots:
    void pipeAsPictureIsRefused_data()
    {
        QTest::addColumn<int>("item");
        QTest::newRow("Web") << int(Web);
        QTest::newRow("Email") << int(EmailQueued);
    }

    void pipeAsPictureIsRefused()
    {
        QFETCH(int, item);
        Fixture f;
        QVERIFY(f.open());
        const QString pipe = f.h.dir.filePath(QStringLiteral("pics/pipe.jpg"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // The list names the pipe; the view still shows the picture before it.
        // Nobody writes into the pipe: a copy that opened it for reading and
        // waited for data would never end.
        f.h.state.PictureList[f.h.state.CurrentPicture] = pipe;
        f.click(item);
        QCOMPARE(f.h.messages.count(), 1);
        QVERIFY2(f.h.messages.last().contains(pipe), qPrintable(f.h.messages.last()));
        QVERIFY(!f.context().isBusyColour());
        QCOMPARE(f.h.state.EmailQueue.count(), 0);
    }

    // An edit made while a copy still runs on its worker thread leaves the
    // copy marked as running: nothing pages and no plain copy starts until
    // the worker has ended.
    void editDuringACopyKeepsItRunning_data()
    {
        QTest::addColumn<QString>("command");
        for (const char* command : {"Save", "Right", "Crop", "B&W"})
            QTest::newRow(command) << QString::fromLatin1(command);
    }

    void editDuringACopyKeepsItRunning()
    {
        QFETCH(QString, command);
        Fixture f;
        QVERIFY(f.open());
        const ViewerControls& ui = f.h.window->controls();
        // A copy whose worker waits until the test lets it end.
        QSemaphore gate;
        BackgroundCopy slow(f.context());
        slow.start([&gate](DerivedPictures&) {
            gate.acquire();
            return BackgroundCopy::Outcome{};
        }, {});
        // Whatever the test's end, the worker ends before the copy is destroyed.
        const auto letEnd = qScopeGuard([&gate] { gate.release(); });
        QVERIFY(f.context().operationRunning());
        const int current = f.h.state.CurrentPicture;

        if (command == QLatin1String("Save"))
            ui.mnuSave->trigger();
        else if (command == QLatin1String("Right"))
            QTest::mouseClick(ui.RotateRight, Qt::LeftButton);
        else if (command == QLatin1String("Crop"))
            QTest::mouseClick(ui.Crop, Qt::LeftButton);
        else
            QTest::mouseClick(ui.BW, Qt::LeftButton);

        QVERIFY(f.context().operationRunning());
        f.h.window->paging().Next();
        QCOMPARE(f.h.state.CurrentPicture, current);
        const QString copy = f.out(QStringLiteral("copy/holiday.2004.jpg"));
        QTest::mouseClick(f.bar().itemButton(CopyQueued), Qt::LeftButton);
        QVERIFY(!QFileInfo::exists(copy));

        gate.release();
        QTRY_VERIFY_WITH_TIMEOUT(!f.context().operationRunning(), 20000);
        QCOMPARE(f.h.messages.count(), 0);
        f.click(CopyQueued);
        QVERIFY(QFileInfo::exists(copy));
    }

    // Qt paints large areas with its global thread pool and waits for it: a
    // copy holding that pool's only thread (a machine with one processor)
    // froze the window, and the window and the copy then waited on each
    // other for good.
    void aCopyLeavesThePaintersThreadsFree()
    {
        QThreadPool* painters = QThreadPool::globalInstance();
        const int threads = painters->maxThreadCount();
        painters->setMaxThreadCount(1);
        const auto restore = qScopeGuard([painters, threads] { painters->setMaxThreadCount(threads); });
        Fixture f;
        QVERIFY(f.open());
        QSemaphore gate;
        QSemaphore began;
        BackgroundCopy slow(f.context());
        slow.start([&](DerivedPictures&) {
            began.release();
            gate.acquire();
            return BackgroundCopy::Outcome{};
        }, {});
        const auto letEnd = qScopeGuard([&gate] { gate.release(); });
        QVERIFY(began.tryAcquire(1, Patience::kOtherThreadMs));
        QFuture<bool> painted = QtConcurrent::run(painters, [] { return true; });
        QTRY_VERIFY_WITH_TIMEOUT(painted.isFinished(), Patience::kOtherThreadMs);
        gate.release();
        QTRY_VERIFY_WITH_TIMEOUT(!f.context().operationRunning(), Patience::kOtherThreadMs);
    }

    void quitEndsARunningCopy()
    {
        Fixture f;
        f.h.settings->setFlag(QStringLiteral("CopyOriganal"), true);
        QVERIFY(f.open());
        int ended = 0;
        f.h.window->fileCommands().setProgramEnder([&] { ++ended; });
        QTest::mouseClick(f.bar().itemButton(Web), Qt::LeftButton);
        f.h.window->controls().nmuQuit->trigger();

        QCOMPARE(ended, 1);
        QVERIFY(!f.context().operationRunning());
        QVERIFY(!f.context().isBusyColour());
        // Whatever was made is whole: no temporary file is left behind.
        const QDir web(f.out(QStringLiteral("web")));
        for (const QString& name : web.entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(!name.startsWith(QLatin1Char('.')), qPrintable(name));
    }
};

QTEST_MAIN(TestBackgroundCopies)
#include "tst_backgroundcopies.moc"
