/*
 * Drives the picture rename window through its widgets as a user would, with a card fixture or a
 * viewer harness supplying the settings, paths and message sink that each test then inspects. Each
 * test builds its own window over files the fixture creates, clicks buttons with QTest, and reads
 * back the folder listing, file bytes, table rows and saved settings. Picture bytes or sizes are
 * captured before a rename, so a file's content, not only its name, shows which picture ended up
 * where. Waits on work that may finish after a click poll against the shared patience timeout
 * instead of sleeping for a fixed time.
 */
#include "CardFixture.h"
#include "support/Tracer.h"
#include "KilledBatchRename.h"
#include "viewer/ViewerHarness.h"

#include "intake/RenamePics.h"
#include "viewer/ViewerMenus.h"
#include "widgets/FileBrowserPanel.h"
#include "widgets/ImageView.h"
#include "support/Patience.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

namespace {

// Lists both plain and hidden files, sorted by name, so a rename that produced a dot-file still
// shows up and comparisons against fixed lists do not depend on directory order.
QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Waits until the folder view lists the files, then selects them as a click would.
bool selectInView(FileBrowserPanel& panel, const QStringList& paths)
{
    // Selection is retried every 10 ms because the view may not list the files yet; success is
    // judged by the selected count reaching the requested count.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < Patience::kOtherThreadMs) {
        panel.selectPaths(paths);
        if (panel.selectedPaths().size() == paths.size())
            return true;
        QTest::qWait(10);
    }
    // False once Patience::kOtherThreadMs passes without the full selection, which the callers
    // turn into a failed QVERIFY.
    return false;
}

} // namespace

// Every fixture and window is a local of its slot, so no state carries from one test to the next.
class TestRenameWindow : public QObject {
    Q_OBJECT

private slots:
    void opensAtTheParentOfTheLastFolderWithItsPatterns_data()
    {
        QTest::addColumn<QString>("jpg");
        QTest::addColumn<QString>("gif");
        QTest::addColumn<QString>("pattern");
        // The expected pattern is compared verbatim, so the spacing and the repeated *.GIF in the
        // second row are part of what the window must produce from these JPG and GIF settings.
        QTest::newRow("none") << "0" << "0" << "*.lnk";
        QTest::newRow("Gif alone") << "0" << "1" << "*.lnk  *.GIF *.GIF";
        QTest::newRow("both") << "1" << "1" << "*.Jpg *.GIF";
    }

    void opensAtTheParentOfTheLastFolderWithItsPatterns()
    {
        QFETCH(QString, jpg);
        QFETCH(QString, gif);
        QFETCH(QString, pattern);
        CardFixture f;
        f.folder(QStringLiteral("pics/2004"));
        // RecentCWP names pics/2004, and the window is expected to open one level up, at pics.
        f.settings->setText(QStringLiteral("RecentCWP"), f.path(QStringLiteral("pics/2004")));
        f.settings->setText(QStringLiteral("JPG"), jpg);
        f.settings->setText(QStringLiteral("GIF"), gif);
        RenamePics window(*f.settings, f.paths, f.messages);
        QCOMPARE(window.windowTitle(), QStringLiteral("Select and Rename Images"));
        QCOMPARE(window.panel().currentFolder(), f.path(QStringLiteral("pics")));
        QCOMPARE(window.panel().fileExts(), pattern);
        // Opening never adds rows on its own; the table starts empty.
        QCOMPARE(window.PicNames->rowCount(), 0);
        // In this window's panel the PlayLists button is hidden and Recent is shown.
        QVERIFY(!window.panel().buttonShown(FileBrowserPanel::PlayLists));
        QVERIFY(window.panel().buttonShown(FileBrowserPanel::Recent));
        QCOMPARE(f.messages.count(), 0);
    }

    void renamesInRowOrderEvenAfterAFolderChange()
    {
        CardFixture f;
        const QString folder = f.folder(QStringLiteral("pics"));
        const QString a = f.jpeg(QStringLiteral("pics/a.jpg"), 1);
        const QString b = f.jpeg(QStringLiteral("pics/b.jpg"), 2);
        const QString c = f.jpeg(QStringLiteral("pics/c.jpg"), 3);
        const QByteArray cBytes = TestPictures::readFile(c);
        f.settings->setText(QStringLiteral("JPG"), QStringLiteral("1"));
        RenamePics window(*f.settings, f.paths, f.messages);
        window.show();
        QVERIFY(window.panel().showFolder(folder));
        QTest::mouseClick(window.AddAll, Qt::LeftButton);
        // AddAll adds the folder's pictures in name order: a, b, c.
        QCOMPARE(window.rowPaths(), QStringList({a, b, c}));
        // c to the top.
        window.PicNames->setCurrentCell(2, 0);
        QTest::mouseClick(window.MoveUp, Qt::LeftButton);
        QTest::mouseClick(window.MoveUp, Qt::LeftButton);
        QTest::mouseClick(window.MoveUp, Qt::LeftButton);   // on row 1: nothing
        QCOMPARE(window.rowPaths(), QStringList({c, a, b}));
        // The current row follows the moved row, which is what lets each later click keep moving c
        // upward.
        QCOMPARE(window.PicNames->currentRow(), 0);
        // The user walks elsewhere before OK.
        const QString elsewhere = f.folder(QStringLiteral("other"));
        // Rows hold full paths, so changing the shown folder after listing must not change where
        // the renames happen.
        QVERIFY(window.panel().showFolder(elsewhere));
        window.BaseName->setText(QStringLiteral("Pool-"));
        QTest::mouseClick(window.OK, Qt::LeftButton);

        // Names follow row order with a two-digit counter from 01: c, now first, becomes
        // Pool-01.jpg, a Pool-02.jpg and b Pool-03.jpg.
        QCOMPARE(namesIn(folder), QStringList({"Pool-01.jpg", "Pool-02.jpg", "Pool-03.jpg"}));
        // c's bytes under Pool-01.jpg prove the row order was used, not just that three names
        // appeared.
        QCOMPARE(TestPictures::readFile(folder + QStringLiteral("/Pool-01.jpg")), cBytes);
        QVERIFY(namesIn(elsewhere).isEmpty());
        // A successful batch empties the table but leaves the window open for another batch.
        QCOMPARE(window.PicNames->rowCount(), 0);
        QVERIFY(window.isVisible());
        QCOMPARE(f.messages.count(), 0);
        // Both RecentCWP and ShellFolder record the folder shown at OK time, not the folder whose
        // files were renamed.
        QCOMPARE(f.settings->text(QStringLiteral("RecentCWP")), elsewhere);
        QCOMPARE(f.settings->text(QStringLiteral("ShellFolder")), elsewhere);
        QCOMPARE(f.settings->text(QStringLiteral("JPG")), QStringLiteral("1"));
        // GIF is saved as "0" although this test set only JPG.
        QCOMPARE(f.settings->text(QStringLiteral("GIF")), QStringLiteral("0"));
    }

    void clashCancelAndFailedRowsStayWithTheirReason()
    {
        CardFixture f;
        const QString folder = f.folder(QStringLiteral("pics"));
        const QString a = f.jpeg(QStringLiteral("pics/a.jpg"), 1);
        const QString b = f.jpeg(QStringLiteral("pics/b.jpg"), 2);
        const QString c = f.jpeg(QStringLiteral("pics/c.jpg"), 3);
        // P03.jpg already exists, so the third row's target name clashes.
        f.file(QStringLiteral("pics/P03.jpg"), "taken");
        f.settings->setText(QStringLiteral("JPG"), QStringLiteral("1"));
        RenamePics window(*f.settings, f.paths, f.messages);
        window.show();
        QVERIFY(window.panel().showFolder(folder));
        QVERIFY(selectInView(window.panel(), {a, b, c}));
        QTest::mouseClick(window.Add, Qt::LeftButton);
        QCOMPARE(window.rowPaths(), QStringList({a, b, c}));
        QVERIFY(QFile::remove(b));   // gone before OK
        // The queued Cancel answers the clash prompt raised for the third row.
        f.messages.queueAnswer(Messages::Answer::Cancel);
        window.BaseName->setText(QStringLiteral("P"));
        QTest::mouseClick(window.OK, Qt::LeftButton);

        // Row 1 renamed; row 2 failed (the file is gone); row 3 cancelled at its clash.
        QCOMPARE(f.messages.count(), 2);
        // The clash prompt names the full target path, not just the file name.
        QCOMPARE(f.messages.texts().at(0), folder + QStringLiteral("/P03.jpg Already Exists... Ok to Continue at the end."));
        QVERIFY(f.messages.texts().at(1).contains(QStringLiteral("could not be renamed")));
        // a became P01.jpg, b's rename failed, c kept its name, and the existing P03.jpg is still
        // there.
        QCOMPARE(namesIn(folder), QStringList({"P01.jpg", "P03.jpg", "c.jpg"}));
        // Renamed rows leave the table; the failed and the cancelled rows stay, in their original
        // order.
        QCOMPARE(window.rowPaths(), QStringList({b, c}));
        // Only the failed row carries a problem text; the row cancelled at its clash has none.
        QVERIFY(!window.rowProblem(0).isEmpty());
        QVERIFY(window.rowProblem(1).isEmpty());
    }

    void doubleClickOnAFilePreviewsAndAddsIt()
    {
        CardFixture f;
        const QString folder = f.folder(QStringLiteral("pics"));
        const QString a = f.jpeg(QStringLiteral("pics/a.jpg"), 1);
        f.jpeg(QStringLiteral("pics/b.jpg"), 2);
        f.settings->setText(QStringLiteral("JPG"), QStringLiteral("1"));
        RenamePics window(*f.settings, f.paths, f.messages);
        window.show();
        // The window must be exposed so the view has real geometry for the clicks below.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.panel().showFolder(folder));
        QVERIFY(selectInView(window.panel(), {a}));
        QAbstractItemView* view = window.panel().view();
        const QModelIndexList selected = view->selectionModel()->selectedIndexes();
        QVERIFY(!selected.isEmpty());
        // The centre of the selected item's rectangle keeps the click and the double click on that
        // same file.
        const QPoint centre = view->visualRect(selected.first()).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
        // One double click both adds the row and previews the file.
        QCOMPARE(window.rowPaths(), QStringList({a}));
        QCOMPARE(window.panel().previewPath(), a);
    }

    void badBaseNameRenamesNothing_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("said");   // a word the message must hold
        // With an empty said, the contains check passes for any message text, so this row checks
        // only the message count and the untouched files.
        QTest::newRow("folder part") << QStringLiteral("../up") << QString();
        QTest::newRow("hides the pictures") << QStringLiteral(".Pool-") << QStringLiteral("hidden");
    }

    void badBaseNameRenamesNothing()
    {
        QFETCH(QString, base);
        QFETCH(QString, said);
        CardFixture f;
        const QString folder = f.folder(QStringLiteral("pics"));
        f.jpeg(QStringLiteral("pics/a.jpg"));
        RenamePics window(*f.settings, f.paths, f.messages);
        QVERIFY(window.panel().showFolder(folder));
        // The filter is set directly so AddAll picks up a.jpg.
        window.panel().setFileExts(QStringLiteral("*.jpg"));
        QTest::mouseClick(window.AddAll, Qt::LeftButton);
        window.BaseName->setText(base);
        QTest::mouseClick(window.OK, Qt::LeftButton);
        QCOMPARE(f.messages.count(), 1);
        QVERIFY2(f.messages.last().contains(said), qPrintable(f.messages.last()));
        // The base name is rejected before any rename: the file keeps its name and its row stays
        // in the table.
        QCOMPARE(namesIn(folder), QStringList({"a.jpg"}));
        QCOMPARE(window.PicNames->rowCount(), 1);
    }

    void removeSelectedAndRemoveAll()
    {
        CardFixture f;
        const QString folder = f.folder(QStringLiteral("pics"));
        for (int i = 1; i <= 5; ++i)
            f.jpeg(QStringLiteral("pics/%1.jpg").arg(i), i);
        RenamePics window(*f.settings, f.paths, f.messages);
        QVERIFY(window.panel().showFolder(folder));
        window.panel().setFileExts(QStringLiteral("*.jpg"));
        QTest::mouseClick(window.AddAll, Qt::LeftButton);
        QCOMPARE(window.PicNames->rowCount(), 5);
        // Selects rows 1 to 3 across both columns, that is 2.jpg, 3.jpg and 4.jpg.
        window.PicNames->setRangeSelected(QTableWidgetSelectionRange(1, 0, 3, 1), true);
        QTest::mouseClick(window.RemoveSelected, Qt::LeftButton);
        QCOMPARE(window.rowPaths(), QStringList({folder + "/1.jpg", folder + "/5.jpg"}));
        QTest::mouseClick(window.RemoveAll, Qt::LeftButton);
        QCOMPARE(window.PicNames->rowCount(), 0);
        // RemoveSelected on an empty table still leaves zero rows.
        QTest::mouseClick(window.RemoveSelected, Qt::LeftButton);
        QCOMPARE(window.PicNames->rowCount(), 0);
    }

    void interruptedBatchIsFinishedWhenTheWindowOpensThere_data()
    {
        QTest::addColumn<bool>("lastFolder");  // else the user walks into it
        QTest::newRow("folder of the last batch") << true;
        QTest::newRow("folder walked into") << false;
    }

    void interruptedBatchIsFinishedWhenTheWindowOpensThere()
    {
        QFETCH(bool, lastFolder);
        // The strace handle is required by the macro but not used further in this test.
        LUMIVO_REQUIRE_STRACE(strace);
        Q_UNUSED(strace);
        CardFixture f;
        const QString folder = f.folder(QStringLiteral("pics/2004"));
        const QString one = f.jpeg(QStringLiteral("pics/2004/P01.jpg"), 1);
        const QString two = f.jpeg(QStringLiteral("pics/2004/P02.jpg"), 2);
        const QByteArray first = TestPictures::readFile(one);
        const QByteArray second = TestPictures::readFile(two);
        // Stopped at its second rename: the swap of the two names is half done.
        QCOMPARE(KilledBatchRename::run(2, QStringLiteral("P"), {two, one}), KilledBatchRename::Ending::Killed);
        QVERIFY(!namesIn(folder).contains(QStringLiteral("P02.jpg")));

        // An empty RecentCWP keeps the window away from the folder, so in that row recovery can
        // only start when showFolder walks into it.
        f.settings->setText(QStringLiteral("RecentCWP"), lastFolder ? folder : QString());
        RenamePics window(*f.settings, f.paths, f.messages);
        QSignalSpy renamed(&window, &RenamePics::picturesRenamed);
        if (!lastFolder) {
            // No message yet: recovery is tied to showing that folder, not to opening the window.
            QCOMPARE(f.messages.count(), 0);
            QVERIFY(window.panel().showFolder(folder));
        }
        // The report may arrive after the window is built or the folder shown, so the count is
        // polled.
        QTRY_COMPARE_WITH_TIMEOUT(f.messages.count(), 1, Patience::kOtherThreadMs);
        QCOMPARE(renamed.count(), 1);
        // The signal maps each old path to its new path; for a completed swap, one maps to two and
        // two to one.
        const QHash<QString, QString> newPaths({{one, two}, {two, one}});
        using NewPaths = QHash<QString, QString>;
        QCOMPARE(renamed.first().first().value<NewPaths>(), newPaths);
        QVERIFY(f.messages.last().contains(QStringLiteral("interrupted")));
        QVERIFY(f.messages.last().contains(folder));
        QCOMPARE(namesIn(folder), QStringList({"P01.jpg", "P02.jpg"}));
        // Contents are swapped, proving the interrupted swap was finished rather than undone.
        QCOMPARE(TestPictures::readFile(one), second);
        QCOMPARE(TestPictures::readFile(two), first);
    }

    void turnAfterARenameTurnsThePreviewedPicture()
    {
        // A is previewed as Pool-01.jpg; the batch swaps the names of A and B.
        CardFixture f;
        const QString folder = f.folder(QStringLiteral("pics"));
        // The two pictures differ in size, 64x32 and 48x32, so the turned one is recognisable by
        // becoming 32x64.
        const QString one = f.file(QStringLiteral("pics/Pool-01.jpg"), TestPictures::jpegBytes(TestPictures::quarters(64, 32)));
        const QString two = f.file(QStringLiteral("pics/Pool-02.jpg"), TestPictures::jpegBytes(TestPictures::quarters(48, 32)));
        const QByteArray bBytes = TestPictures::readFile(two);
        RenamePics window(*f.settings, f.paths, f.messages);
        window.show();
        QVERIFY(window.panel().showFolder(folder));
        window.panel().setFileExts(QStringLiteral("*.jpg"));
        QTest::mouseClick(window.AddAll, Qt::LeftButton);
        QCOMPARE(window.rowPaths(), QStringList({one, two}));
        window.PicNames->setCurrentCell(0, 0);
        // Previews row 0, Pool-01.jpg, which is picture A.
        window.previewActiveRow();
        // Moves A to the second row so the batch gives it Pool-02.jpg and gives B Pool-01.jpg.
        QTest::mouseClick(window.MoveDown, Qt::LeftButton);
        window.BaseName->setText(QStringLiteral("Pool-"));
        QTest::mouseClick(window.OK, Qt::LeftButton);
        QCOMPARE(f.messages.count(), 0);
        QCOMPARE(TestPictures::readFile(one), bBytes);

        // The turn must follow the previewed picture to its new path, two, and not turn whatever
        // now sits at its old path, one.
        QTest::mouseClick(window.RotateRight, Qt::LeftButton);
        QCOMPARE(f.messages.count(), 0);
        QCOMPARE(TestPictures::readFile(one), bBytes);       // B untouched
        // A 64x32 picture turned a quarter becomes 32x64.
        QCOMPARE(QImage(two).size(), QSize(32, 64));         // A turned
        // The preview reloads after the turn, so its size is polled.
        QTRY_COMPARE_WITH_TIMEOUT(window.panel().preview()->picture().size(), QSize(32, 64), Patience::kOtherThreadMs);
    }

    void mainListFollowsTheRenames()
    {
        ViewerHarness h;
        LumivoViewer& w = h.open();
        const QStringList pictures = h.makePictures(3);   // pic00.jpg, pic01.jpg, pic02.jpg
        h.setList(pictures);
        // After two Next calls the viewer shows pictures[1], the picture whose name is about to
        // change.
        w.paging().Next();
        w.paging().Next();
        QVERIFY(h.waitShown(pictures[1]));

        // pic01.jpg and pic02.jpg swap names.
        RenamePics window(*h.settings, h.paths, h.messages, &w);
        // followRenames is the connection under test: it lets the viewer's list follow the
        // window's renamed signal.
        connect(&window, &RenamePics::picturesRenamed, &w.menus(), &ViewerMenus::followRenames);
        QVERIFY(window.panel().showFolder(h.dir.path()));
        window.panel().setFileExts(QStringLiteral("*.jpg"));
        QTest::mouseClick(window.AddAll, Qt::LeftButton);
        QCOMPARE(window.rowPaths(), pictures);
        window.PicNames->setCurrentCell(0, 0);
        // Removing row 0 drops pic00.jpg; moving pic01.jpg below pic02.jpg with base pic then
        // renames pic02.jpg to pic01.jpg and pic01.jpg to pic02.jpg, a swap that never touches
        // pic00.jpg.
        QTest::mouseClick(window.RemoveSelected, Qt::LeftButton);
        window.PicNames->setCurrentCell(0, 0);
        QTest::mouseClick(window.MoveDown, Qt::LeftButton);
        window.BaseName->setText(QStringLiteral("pic"));
        QTest::mouseClick(window.OK, Qt::LeftButton);
        QCOMPARE(h.messages.count(), 0);

        // Each entry names its picture under the new name; so do the
        // working copy and the status bar.
        QCOMPARE(h.state.PictureList, QStringList({pictures[0], pictures[2], pictures[1]}));
        // The shown picture, once at pictures[1], now lives at pictures[2], so the working copy
        // and status panel 2 must carry that path.
        QCOMPARE(w.context().editPath, pictures[2]);
        QCOMPARE(h.panel(2), pictures[2]);
        const QColor second = QColor::fromHsv(37, 200, 200);
        // The colour check, within a tolerance of 30, confirms by content that pictures[2] now
        // holds the picture that was shown.
        QVERIFY(TestPictures::near(QImage(pictures[2]).pixel(300, 200), second.rgb(), 30));

        // Paging onto them shows them, with no error.
        w.paging().Next();
        QVERIFY(h.waitShown(pictures[1]));
        w.paging().Previous();
        QVERIFY(h.waitShown(pictures[2]));
        QVERIFY(TestPictures::near(w.context().edit.Picture().pixel(300, 200), second.rgb(), 30));
        QCOMPARE(h.messages.count(), 0);
        // Status panel 3 back at Ready and no busy colour show that loading finished.
        QCOMPARE(h.panel(3), QStringLiteral("Ready"));
        QVERIFY(!w.context().isBusyColour());
    }

    void rotateTurnsThePreviewedRow()
    {
        CardFixture f;
        const QString folder = f.folder(QStringLiteral("pics"));
        const QString a = f.file(QStringLiteral("pics/a.jpg"), TestPictures::jpegBytes(TestPictures::quarters(64, 32)));
        RenamePics window(*f.settings, f.paths, f.messages);
        window.show();
        QVERIFY(window.panel().showFolder(folder));
        window.panel().setFileExts(QStringLiteral("*.jpg"));
        QTest::mouseClick(window.AddAll, Qt::LeftButton);

        QTest::mouseClick(window.RotateLeft, Qt::LeftButton);   // nothing previewed yet
        // Turning with nothing previewed gives one message and leaves the file as it was.
        QCOMPARE(f.messages.count(), 1);
        QCOMPARE(QImage(a).size(), QSize(64, 32));

        window.PicNames->setCurrentCell(0, 0);
        window.previewActiveRow();
        QCOMPARE(window.panel().previewPath(), a);
        QTest::mouseClick(window.RotateRight, Qt::LeftButton);
        // Still one message: a successful turn adds none.
        QCOMPARE(f.messages.count(), 1);
        QCOMPARE(QImage(a).size(), QSize(32, 64));
        QTRY_COMPARE_WITH_TIMEOUT(window.panel().preview()->picture().size(), QSize(32, 64), Patience::kOtherThreadMs);
        // A turn in place keeps the row's path.
        QCOMPARE(window.rowPaths(), QStringList({a}));
    }
};

// QTEST_MAIN, unlike the GUI-less main of the other test files, since these tests build widget
// windows.
QTEST_MAIN(TestRenameWindow)
#include "tst_renamewindow.moc"
