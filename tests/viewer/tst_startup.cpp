/*
 * Checks the viewer window as it starts: the state and settings it sets up, the texts, tooltips
 * and shortcuts of its buttons, tabs and menus, how its picture view follows the window's size,
 * and how start-up copes with a program folder it cannot write and with a second running copy.
 * Most cases build a ViewerHarness and call open() to get the LumivoViewer. The unwritable-folder
 * case builds the viewer by hand from AppPaths, AppState, SettingsStore and RecordingMessages, so
 * that its paths can point under a plain file. The last case starts the built program twice as
 * child processes that share one LUMIVO_HOME.
 */
#include "ViewerHarness.h"

#include "core/SingleInstance.h"
#include "viewer/ViewerContext.h"
#include "viewer/PagingButton.h"
#include "viewer/ViewerControls.h"
#include "widgets/CommandBar.h"
#include "widgets/ImageView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QTabWidget>

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void startUpState()
    {
        ViewerHarness h;
        // A value that does not parse as a number, so the checks below can see start-up fall back
        // to its default while leaving the stored text as it was.
        h.settings->setText(QStringLiteral("SSTime"), QStringLiteral("garbage"));
        // Seeded with one entry before open() so that the comparison below shows start-up resets
        // the queue; after it, both lists hold one empty string rather than no items.
        h.state.EmailQueue.setItems({QStringLiteral("/x.jpg")});
        LumivoViewer& w = h.open();

        QCOMPARE(w.windowTitle(), QStringLiteral("lumivo.org"));
        QVERIFY(!h.state.ListReady);
        QCOMPARE(h.state.EmailQueue.items(), QStringList{QString()});
        QCOMPARE(h.state.PrintList.items(), QStringList{QString()});
        QCOMPARE(h.state.SSTime, 3);   // not a number: the default, in memory only
        QCOMPARE(h.settings->text(QStringLiteral("SSTime")), QStringLiteral("garbage"));
        // EmailSize is never set in this test, yet the store reads 400 once the window is open.
        QCOMPARE(h.settings->text(QStringLiteral("EmailSize")), QStringLiteral("400"));
        QCOMPARE(w.context().sizes.jpegQuality, 100);
        // Before any list is loaded, panel 1 reads Counts; once pictures are listed, the other
        // tests see it as position\count.
        QCOMPARE(h.panel(1), QStringLiteral("Counts"));
        QVERIFY(h.messages.texts().isEmpty());

        const ImageView& view = *w.controls().THBImage1;
        QVERIFY(!view.picture().isNull());   // the start picture
        QVERIFY(view.isFitted());
        QCOMPARE(view.regionPen().color(), QColor(0, 0, 255));
        QCOMPARE(view.regionPen().width(), 2);
        QCOMPARE(view.regionDetectTolerance(), 20);
        // PositionPic returns an int, so the enum value is cast to compare like with like.
        QCOMPARE(view.PositionPic(), int(ImageView::Centre));
        QVERIFY(!view.KeepAspect());
        QVERIFY(view.PreviewScrollWindow() && view.Clipboard() && view.PopupMenu());
        QCOMPARE(w.controls().smallViews.size(), 4);
    }

    // Each row names a button by its key in the map built in controlTexts, then gives its expected
    // text and, where not empty, its tooltip.
    void controlTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("next") << "NextPicture" << "Next Picture" << "";
        QTest::newRow("prev") << "PrevPicture" << "Prev. Picture" << "";
        QTest::newRow("reload") << "Reload" << "Original" << "";
        QTest::newRow("slides") << "RunSlideShow" << "Stopped" << "Slide Show";
        QTest::newRow("browse") << "Browse" << "Browse" << "";
        QTest::newRow("last") << "LastPics" << "Last Pictures" << "";
        QTest::newRow("transfer") << "TransferPictures" << "Transfer" << "";
        QTest::newRow("print") << "ToPrint" << "Print" << "";
        QTest::newRow("edit") << "Edit" << "Edit" << "Use an External program to edit";
        QTest::newRow("left") << "RotateLeft" << "Left" << "";
        QTest::newRow("right") << "RotateRight" << "Right" << "";
        QTest::newRow("crop") << "Crop" << "Crop" << "";
        // A doubled ampersand shows one literal & instead of marking a shortcut letter.
        QTest::newRow("bw") << "BW" << "B&&W" << "";
        QTest::newRow("delete") << "DeletePhoto" << "Delete" << "";
        QTest::newRow("rename") << "Rename" << "Rename" << "";
        QTest::newRow("auto") << "AutoRename" << "Auto Rename" << "";
    }

    void controlTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, toolTip);
        ViewerHarness h;
        const ViewerControls& c = h.open().controls();
        // The first value is cast so that the brace list deduces QAbstractButton* for every value
        // of the hash.
        const QHash<QString, QAbstractButton*> buttons{
            {"NextPicture", static_cast<QAbstractButton*>(c.NextPicture)}, {"PrevPicture", c.PrevPicture}, {"Reload", c.Reload},
            {"RunSlideShow", c.RunSlideShow}, {"Browse", c.Browse}, {"LastPics", c.LastPics},
            {"TransferPictures", c.TransferPictures}, {"ToPrint", c.ToPrint}, {"Edit", c.Edit},
            {"RotateLeft", c.RotateLeft}, {"RotateRight", c.RotateRight}, {"Crop", c.Crop},
            {"BW", c.BW}, {"DeletePhoto", c.DeletePhoto}, {"Rename", c.Rename},
            {"AutoRename", c.AutoRename}};
        // value() gives nullptr for a name missing from the map, which the QVERIFY reports instead
        // of crashing on the dereference below.
        QAbstractButton* button = buttons.value(name);
        QVERIFY(button);
        QCOMPARE(button->text(), text);
        // An empty tooltip column means the row leaves the tooltip unchecked, not that it must be
        // empty.
        if (!toolTip.isEmpty())
            QCOMPARE(button->toolTip(), toolTip);
    }

    void otherControls()
    {
        ViewerHarness h;
        const ViewerControls& c = h.open().controls();
        // The & marks each tab's Alt shortcut letter.
        QCOMPARE(c.Tab1->tabText(0), QStringLiteral("&Single Image"));
        QCOMPARE(c.Tab1->tabText(1), QStringLiteral("&Thumbs"));
        QCOMPARE(c.Label1->text(), QStringLiteral("Jump to picture #"));
        QCOMPARE(c.JumpTo->toolTip(),
                 QStringLiteral("The number of the image you wnt to jump to - then click Next Picture"));
        // tbRotate holds its text but stays hidden; isVisibleTo the window tells whether it would
        // show once the window is shown, so this holds whether or not the window is on screen.
        QCOMPARE(c.tbRotate->text(), QStringLiteral("45,0"));
        QVERIFY(!c.tbRotate->isVisibleTo(c.tbRotate->window()));
        QCOMPARE(c.panels.size(), 5);
        QCOMPARE(c.nmuQuit->text(), QStringLiteral("Quit"));
        QCOMPARE(c.nmuQuit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QCOMPARE(c.mnuTwain->text(), QStringLiteral("Twian - Import"));
        QCOMPARE(c.mnuTransfer->text(), QStringLiteral("Tranfer Pictures"));
        QCOMPARE(c.mnuClearEm->shortcut(), QKeySequence(Qt::Key_F2));
    }

    // A program folder that cannot be made: one clear message, and the
    // window still starts and pages.
    void programFolderThatCannotBeWritten()
    {
        QTemporaryDir dir;
        // blocker becomes a plain file, so no folder can ever be made beneath it, and the program
        // folder below it cannot be written.
        const QString blocker = dir.filePath(QStringLiteral("file"));
        // The temporary QFile closes as the statement ends; only the file's creation matters here.
        QFile(blocker).open(QIODevice::WriteOnly);
        const AppPaths paths = AppPaths::underFolder(blocker + QStringLiteral("/program"));
        RecordingMessages messages;
        AppState state;
        SettingsStore settings(paths.settingsFile());
        // Built directly, not through the harness, so that it takes the paths under the blocker
        // file.
        LumivoViewer w(state, settings, paths, messages);
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.last().contains(QStringLiteral("cannot be written")));
        // The start picture still loads, so the window keeps working without its folder.
        QVERIFY(!w.controls().THBImage1->picture().isNull());
    }

    void windowResizesItsControls()
    {
        ViewerHarness h;
        LumivoViewer& w = h.open();
        // processEvents lets the resize and the layout run before the view's size is read.
        w.resize(800, 600);
        QApplication::processEvents();
        const QSize small = w.controls().THBImage1->size();
        w.resize(1400, 1000);
        QApplication::processEvents();
        const QSize large = w.controls().THBImage1->size();
        // The window grew by 600 x 400; the view must take more than 400 x 300 of that, so it has
        // to follow the window rather than keep a fixed size.
        QVERIFY(large.width() > small.width() + 400);
        QVERIFY(large.height() > small.height() + 300);
    }

    // A second copy started while one runs says so and leaves the first alone.
    void secondInstanceIsRefused()
    {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both copies share this home, so they meet on the same lock and the same settings file.
        env.insert(QStringLiteral("LUMIVO_HOME"), home.path());
        // The offscreen platform lets the program run with no display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

        QProcess first;
        first.setProcessEnvironment(env);
        first.start(QStringLiteral(LUMIVO_EXE), {});
        QVERIFY(first.waitForStarted());
        // The first copy has started up once its settings are written.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.filePath(QStringLiteral("Lumivo.conf"))), 20000);

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(LUMIVO_EXE), {});
        QVERIFY(second.waitForStarted());
        QByteArray said;
        // readAllStandardError returns only bytes not read before, so each retry appends to said;
        // the comma operator lets the append and the check share one condition.
        QTRY_VERIFY_WITH_TIMEOUT((said += second.readAllStandardError(),
                                  said.contains("Lumivo is already running!")), 20000);
        // The refused copy is killed whether or not it would end by itself, so the test never
        // waits on it.
        second.kill();
        second.waitForFinished();

        // The first copy is still running after the refused start.
        QCOMPARE(first.state(), QProcess::Running);
        // A lock on the same home, taken from within the test process.
        SingleInstance probe(home.path());
        QVERIFY(!probe.tryLock());   // still held by the first copy
        first.kill();
        first.waitForFinished();
        QVERIFY(probe.tryLock());    // a lock left by a dead process is taken over
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
