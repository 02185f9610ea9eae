/*
 * Follows a user's usual road through the viewer: pick a folder of pictures, page through them,
 * quit, start again over the same program folder and load the last pictures. It also covers a
 * cancelled picker and a list of 40000 pictures. The file picker is modal, so each test arms
 * whenPickerOpens before the click that opens it; the timer polls the top-level widgets until a
 * visible SelectFiles appears, runs the given act on it and cancels whatever is left open.
 * pickWholeFolder drives the picker as a user would, and lastPicturesText reads back the file that
 * Quit writes.
 */
#include "ViewerHarness.h"

#include "core/files/PlayListFile.h"
#include "picking/PickListModel.h"
#include "picking/SelectFiles.h"
#include "support/TestPictures.h"
#include "viewer/ViewerControls.h"
#include "viewer/ViewerFileCommands.h"
#include "widgets/FileBrowserPanel.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Returns the first visible SelectFiles among the top-level widgets, or nullptr while none is open
// yet.
SelectFiles* openPicker()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* picker = qobject_cast<SelectFiles*>(widget); picker && picker->isVisible())
            return picker;
    }
    return nullptr;
}

// The picture picker is modal: the test reaches it from a timer once it is
// open and lets act drive it. A picker act left open is cancelled, so that
// the test never waits on it.
void whenPickerOpens(std::function<void(SelectFiles&)> act, bool* reached, int tries = 500)
{
    // With the default 500 tries the first look runs at once and each retry waits 10 ms, giving
    // the picker about five seconds to appear. Timers still fire inside the picker's modal event
    // loop, which is how act reaches it while the click that opened it has not yet returned.
    QTimer::singleShot(tries == 500 ? 0 : 10, [act, reached, tries] {
        SelectFiles* picker = openPicker();
        if (!picker) {
            // Once the tries run out, act never runs and reached stays false, which the test's
            // QVERIFY(reached) then reports.
            if (tries > 0)
                whenPickerOpens(act, reached, tries - 1);
            return;
        }
        *reached = true;
        // A QVERIFY that fails inside act returns from it early, which can leave the picker open;
        // the reject below then ends its modal loop so that the test goes on.
        act(*picker);
        if (picker->isVisible())
            picker->reject();
    });
}

// Types the folder into the picker's folder box, then Add All and OK.
void pickWholeFolder(SelectFiles& picker, const QString& folder)
{
    QLineEdit* folderBox = picker.panel().folderTextBox();
    folderBox->clear();
    // Typed key by key and confirmed with Return, so the panel changes folder through its own
    // handling of the box.
    QTest::keyClicks(folderBox, folder);
    QTest::keyClick(folderBox, Qt::Key_Return);
    // If the panel did not move to the folder, nothing is added and the picker stays open;
    // whenPickerOpens then cancels it and the list stays as it was.
    if (picker.panel().currentFolder() != folder)
        return;
    QTest::mouseClick(picker.AddAllButton, Qt::LeftButton);
    QTest::mouseClick(picker.OK, Qt::LeftButton);
}

QString lastPicturesText(const ViewerHarness& h)
{
    // Read as raw text, so that the line endings can be checked exactly.
    return QString::fromUtf8(TestPictures::readFile(h.paths.lastPicturesFile()));
}

} // namespace

class TestTypicalRoad : public QObject {
    Q_OBJECT

private slots:
    void browsePageQuitAndComeBack()
    {
        ViewerHarness h;
        // The capital B sits between lower-case names; the list must come back in exactly this
        // order: a, B, c.
        const QStringList pictures{h.makePicture(QStringLiteral("trip/a.jpg"), QSize(320, 240), Qt::red),
                                   h.makePicture(QStringLiteral("trip/B.jpg"), QSize(320, 240), Qt::green),
                                   h.makePicture(QStringLiteral("trip/c.jpg"), QSize(320, 240), Qt::blue)};
        const QString trip = h.dir.filePath(QStringLiteral("trip"));
        LumivoViewer& w = h.open();
        // The window must be on screen before clicks and key presses reach it.
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        bool reached = false;
        whenPickerOpens([&trip](SelectFiles& picker) { pickWholeFolder(picker, trip); }, &reached);
        // The click returns only once the picker has closed, as the picker is modal; reached then
        // tells whether act ran.
        QTest::mouseClick(w.controls().Browse, Qt::LeftButton);
        QVERIFY(reached);
        QCOMPARE(h.state.PictureList, pictures);
        QVERIFY(h.waitShown(pictures[0]));
        // Panel 1 shows position\count, here the first of three.
        QCOMPARE(h.panel(1), QStringLiteral("1\\3"));
        QCOMPARE(h.panel(2), pictures[0]);
        // Browse keeps the new list as the last pictures at once.
        QCOMPARE(PlayListFile::read(h.paths.lastPicturesFile()), pictures);

        h.press(Qt::Key_Right);
        QVERIFY(h.waitShown(pictures[1]));
        QCOMPARE(h.panel(1), QStringLiteral("2\\3"));

        // An empty program ender keeps Quit from ending the test process.
        w.fileCommands().setProgramEnder([] {});
        w.controls().nmuQuit->trigger();
        QVERIFY(w.fileCommands().hasQuit());
        // One path per line, each line ended by CR LF, the last one included.
        QCOMPARE(lastPicturesText(h), pictures.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        QCOMPARE(h.messages.count(), 0);

        // The next run, over the same program folder.
        h.window.reset();
        h.state = AppState();
        LumivoViewer& next = h.open();
        QVERIFY(QTest::qWaitForWindowExposed(&next));
        // Last Pictures fills the list from the file written at Quit.
        QTest::mouseClick(next.controls().LastPics, Qt::LeftButton);
        QCOMPARE(h.state.PictureList, pictures);
        QVERIFY(h.waitShown(pictures[0]));
        QCOMPARE(h.panel(1), QStringLiteral("1\\3"));
        QCOMPARE(h.messages.count(), 0);
    }

    void cancelledPickerKeepsTheList_data()
    {
        QTest::addColumn<bool>("browse");
        QTest::newRow("Browse") << true;
        QTest::newRow("Select Pictures") << false;
    }

    void cancelledPickerKeepsTheList()
    {
        QFETCH(bool, browse);
        ViewerHarness h;
        const QStringList pictures = h.makePictures(2);
        h.makePicture(QStringLiteral("other/x.jpg"));
        LumivoViewer& w = h.open();
        h.setList(pictures);
        // Next after setList shows the first picture, index 0.
        w.paging().Next();
        QVERIFY(h.waitShown(pictures[0]));

        bool reached = false;
        whenPickerOpens([&h](SelectFiles& picker) {
            // showFolder moves the panel straight to the other folder; Add All puts its one
            // picture on the pick list, and Cancel then discards it.
            QVERIFY(picker.panel().showFolder(h.dir.filePath(QStringLiteral("other"))));
            QTest::mouseClick(picker.AddAllButton, Qt::LeftButton);
            QCOMPARE(picker.pickList().count(), 1);
            QTest::mouseClick(picker.Cancel, Qt::LeftButton);
        }, &reached);
        if (browse)
            QTest::mouseClick(w.controls().Browse, Qt::LeftButton);
        else
            w.controls().mnuSelectPictures->trigger();
        QVERIFY(reached);
        // List, count, position, loading state and both panels are exactly as before the picker
        // opened.
        QCOMPARE(h.state.PictureList, pictures);
        QCOMPARE(h.state.PictureCount, 2);
        QCOMPARE(h.state.CurrentPicture, 0);
        QVERIFY(!w.paging().isLoading());
        QCOMPARE(h.panel(1), QStringLiteral("1\\2"));
        QCOMPARE(h.panel(2), pictures[0]);
        QVERIFY(!QFileInfo::exists(h.paths.lastPicturesFile()));
    }

    void listBeyondSixteenBitsPages()
    {
        ViewerHarness h;
        // 40000 lies above 32767, so a count or position held in a signed 16-bit integer would
        // overflow.
        const int count = 40000;
        const QString folder = h.dir.filePath(QStringLiteral("many"));
        QDir().mkpath(folder);
        // Sorted by text, img0 comes first and img9999 last; only these two
        // need to be pictures.
        for (int i = 0; i < count; ++i) {
            // Empty files are enough to fill the list.
            QFile file(folder + QStringLiteral("/img%1.jpg").arg(i));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString first = h.makePicture(QStringLiteral("many/img0.jpg"), QSize(320, 240), Qt::red);
        const QString last = h.makePicture(QStringLiteral("many/img9999.jpg"), QSize(320, 240), Qt::blue);
        LumivoViewer& w = h.open();

        bool reached = false;
        whenPickerOpens([&folder](SelectFiles& picker) { pickWholeFolder(picker, folder); }, &reached);
        w.controls().mnuSelectPictures->trigger();
        QVERIFY(reached);
        QCOMPARE(h.state.PictureCount, count);
        QVERIFY(h.waitShown(first));
        QCOMPARE(h.panel(1), QStringLiteral("1\\40000"));

        // Left from the first picture wraps round to the last, index 39999, shown as 40000\40000.
        h.press(Qt::Key_Left);
        QVERIFY(h.waitShown(last));
        QCOMPARE(h.state.CurrentPicture, count - 1);
        QCOMPARE(h.panel(1), QStringLiteral("40000\\40000"));
        // Select Pictures alone does not write the last pictures.
        QVERIFY(!QFileInfo::exists(h.paths.lastPicturesFile()));
    }
};

QTEST_MAIN(TestTypicalRoad)
#include "tst_typicalroad.moc"
