/*
 * Tests the viewer window's file commands: the rename box and Auto Rename, deleting to the trash,
 * reopening the last pictures, saving play lists, the play-list name window and Quit. Each test
 * builds a ViewerHarness, makes pictures, opens the window and drives its controls with simulated
 * mouse and key events. It then checks the harness state, the status panels, the recorded messages
 * and the files on disk. Answers to message boxes are queued on h.messages before the click that
 * asks, because the question is asked while that click is handled. The helpers above the class
 * find trashed files, page to an entry and fill in the modal name window.
 */
#include "ViewerHarness.h"

#include "core/files/EmailCopyLedger.h"
#include "core/files/PictureRenamer.h"
#include "support/ScratchVolume.h"
#include "support/TestPictures.h"
#include "viewer/PlayListNameDialog.h"
#include "viewer/ViewerContext.h"
#include "viewer/ViewerControls.h"
#include "viewer/ViewerFileCommands.h"
#include "widgets/ImageView.h"
#include "support/Patience.h"

#include <QAction>
#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace {

// Where the trash put the file that lay at originalPath, or empty: the
// .trashinfo that names the original path, and its file beside it.
QString trashedCopyOf(const QString& originalPath)
{
    // The trash root is the generic data folder plus /Trash; main points XDG_DATA_HOME at a fresh
    // temporary folder, so only deletions from this run are found here.
    const QString trash =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    // A .trashinfo stores the original path percent-encoded with slashes kept, so the line is
    // built the same way and compared as whole bytes; for example "/tmp/a b.jpg" becomes
    // "Path=/tmp/a%20b.jpg".
    const QByteArray pathLine = "Path=" + QUrl::toPercentEncoding(originalPath, "/");
    // Only .trashinfo files directly inside info are scanned; if that folder is missing, the loop
    // never runs and the result is empty.
    QDirIterator infos(trash + QStringLiteral("/info"), {QStringLiteral("*.trashinfo")}, QDir::Files);
    while (infos.hasNext()) {
        const QString info = infos.next();
        // Splitting on '\n' and matching whole lines means a path that is only a prefix of another
        // path never matches.
        if (!TestPictures::readFile(info).split('\n').contains(pathLine))
            continue;
        // completeBaseName drops only the last suffix, so "pic00.jpg.trashinfo" gives "pic00.jpg",
        // the name of the trashed file under files.
        const QString name = infos.fileInfo().completeBaseName();
        return trash + QStringLiteral("/files/") + name;
    }
    return {};
}

// Shows entry index of the list after the first-picture procedure.
bool showEntry(ViewerHarness& h, const QStringList& pictures, int index)
{
    // Installing the list and calling Next runs the same first-picture step a user would, which
    // must show entry 0 before any jump.
    h.setList(pictures);
    h.window->paging().Next();
    if (!h.waitShown(pictures.value(0)))
        return false;
    // Entry 0 is already on screen, so no second load is needed.
    if (index == 0)
        return true;
    // Setting CurrentPicture and calling showCurrent jumps straight to the entry without paging
    // through the ones between.
    h.state.CurrentPicture = index;
    h.window->paging().showCurrent();
    // pictures.value gives an empty path for an index out of range, so a bad index makes the wait
    // fail rather than crash.
    return h.waitShown(pictures.value(index));
}

// The colour of the picture's bottom right quarter, which tells the test
// pictures apart.
QRgb shownColour(const LumivoViewer& w)
{
    // The test pictures differ in their bottom right quarter, so comparing this colour with
    // TestPictures::near tells which picture is on screen, whatever path the window reports.
    return TestPictures::cornerColours(w.controls().THBImage1->picture()).value(3);
}

// Finds the open play-list name window (it is modal: the test reaches it
// from a timer) and lets act fill it in.
void whenNameWindowOpens(std::function<void(PlayListNameDialog&)> act)
{
    // A zero timer fires once events are processed, which happens inside the modal window's own
    // loop started by the trigger, so the window already exists when the top-level widgets are
    // scanned.
    QTimer::singleShot(0, [act] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // Only a visible name window counts; hidden ones are skipped.
            if (auto* dialog = qobject_cast<PlayListNameDialog*>(widget); dialog && dialog->isVisible()) {
                act(*dialog);
                if (dialog->isVisible())
                    dialog->reject();   // never leave the test waiting on it
                // Only the first visible name window is handled; if none is open, the lambda does
                // nothing.
                return;
            }
        }
    });
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies rows to the test of the same
// name, which reads them with QFETCH.
class TestFileCommands : public QObject {
    Q_OBJECT

private slots:
    void doubleClickFillsBoxAndTurnsKeyPreviewOff()
    {
        ViewerHarness h;
        const QString picture = h.makePicture(QStringLiteral("IMG_0042.jpg"));
        const QStringList pictures{picture, h.makePicture(QStringLiteral("IMG_0043.jpg"))};
        LumivoViewer& w = h.open();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(showEntry(h, pictures, 0));
        QLineEdit* box = w.controls().RenamePicture;

        // A double click fills the box with the shown file's name without its suffix,
        // "IMG_0042.jpg" giving "IMG_0042", and turns the window's key preview off so keys reach
        // the box.
        QTest::mouseDClick(box, Qt::LeftButton);
        QCOMPARE(box->text(), QStringLiteral("IMG_0042"));
        QVERIFY(!w.keyPreview());
        // Focus may move only after pending events run, hence the retrying compare.
        QTRY_COMPARE(QApplication::focusWidget(), box);

        // The paging keys now type into the box, even once it is emptied.
        h.press(Qt::Key_Space);
        // Space, a paging key, was typed into the box as text instead of paging.
        QCOMPARE(box->text(), QStringLiteral("IMG_0042 "));
        box->clear();
        // Even with the box empty, Right still does not page: the index stays 0 and no load
        // starts.
        h.press(Qt::Key_Right);
        QCOMPARE(h.state.CurrentPicture, 0);
        QVERIFY(!w.paging().isLoading());

        // Leaving the box gives the window its keys back.
        w.controls().Rename->setFocus();
        // Key preview comes back when the box loses focus, which is delivered through the event
        // loop, so this must retry.
        QTRY_VERIFY(w.keyPreview());
        h.press(Qt::Key_Right);
        // With key preview back on, Right pages to the second picture again.
        QVERIFY(h.waitShown(pictures[1]));
    }

    void doubleClickOnEmptyListDoesNothing()
    {
        ViewerHarness h;
        LumivoViewer& w = h.open();
        // With no list, the double click has no name to put in the box and leaves key preview on.
        QTest::mouseDClick(w.controls().RenamePicture, Qt::LeftButton);
        QVERIFY(w.controls().RenamePicture->text().isEmpty());
        QVERIFY(w.keyPreview());
    }

    void renameUpdatesListAndStatus_data()
    {
        // Both ways of confirming a rename must give the same file, list, status and box.
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("Enter in the box") << true;
        QTest::newRow("Rename button") << false;
    }

    void renameUpdatesListAndStatus()
    {
        QFETCH(bool, byEnter);
        ViewerHarness h;
        const QStringList pictures = h.makePictures(3);
        LumivoViewer& w = h.open();
        QVERIFY(showEntry(h, pictures, 1));
        const QByteArray bytes = TestPictures::readFile(pictures[1]);
        QLineEdit* box = w.controls().RenamePicture;

        // Typed text is appended to the base name, so "pic01" plus "-beach" gives "pic01-beach",
        // and the ".jpg" suffix is kept from the old name.
        QTest::mouseDClick(box, Qt::LeftButton);   // "pic01"
        QTest::keyClicks(box, QStringLiteral("-beach"));
        if (byEnter)
            QTest::keyClick(box, Qt::Key_Return);
        else
            QTest::mouseClick(w.controls().Rename, Qt::LeftButton);

        const QString renamed = h.dir.filePath(QStringLiteral("pic01-beach.jpg"));
        // Equal bytes show the file was moved under its new name, not written again from the
        // decoded image.
        QCOMPARE(TestPictures::readFile(renamed), bytes);
        QVERIFY(!QFileInfo::exists(pictures[1]));
        // The renamed entry keeps its place in the list, between the untouched first and third
        // pictures.
        QCOMPARE(h.state.PictureList, QStringList({pictures[0], renamed, pictures[2]}));
        QCOMPARE(h.panel(2), renamed);
        QVERIFY(box->text().isEmpty());
        QCOMPARE(h.messages.count(), 0);
        // The edit path follows the rename, so later edits and saves go to the new name.
        QCOMPARE(w.context().editPath, renamed);

        // The renamed file shows again under its new name.
        w.paging().Reload();
        QVERIFY(h.waitShown(renamed));
        QCOMPARE(h.messages.count(), 0);
    }

    void renameOntoExistingNameCancelled()
    {
        ViewerHarness h;
        const QStringList pictures = h.makePictures(2);
        LumivoViewer& w = h.open();
        QVERIFY(showEntry(h, pictures, 0));
        // "pic01" is the base name of pictures[1], so the rename would land on a file that exists.
        w.controls().RenamePicture->setText(QStringLiteral("pic01"));
        // Cancel is queued before the click because the overwrite question is asked during it.
        h.messages.queueAnswer(Messages::Answer::Cancel);
        QTest::mouseClick(w.controls().Rename, Qt::LeftButton);
        QCOMPARE(h.messages.last(), pictures[1] + QStringLiteral(" already exists overwite?"));
        // Cancel leaves the file, the list and the status panel as they were, but the box is still
        // emptied.
        QVERIFY(QFileInfo::exists(pictures[0]));
        QCOMPARE(h.state.PictureList, pictures);
        QVERIFY(w.controls().RenamePicture->text().isEmpty());
        QCOMPARE(h.panel(2), pictures[0]);
    }

    // Renamed over another listed picture: that name shows, and saves, the
    // renamed picture, never what the name held before.
    void renameOverListedPictureShowsAndSavesTheRenamedOne()
    {
        ViewerHarness h;
        const QStringList pictures = h.makePictures(3);
        LumivoViewer& w = h.open();
        QVERIFY(showEntry(h, pictures, 0));
        // The loader decodes the next picture ahead on another thread; waiting until pictures[1]
        // is cached ensures a decoded copy of the file about to be replaced exists.
        QTRY_VERIFY_WITH_TIMEOUT(w.paging().loader().isCached(pictures[1]), Patience::kOtherThreadMs);   // decoded ahead
        const QRgb renamedColour = shownColour(w);
        const QRgb replacedColour = TestPictures::cornerColours(w.paging().loader().cached(pictures[1])).value(3);
        // The two pictures must differ in colour, or the later checks could not tell them apart.
        QVERIFY(!TestPictures::near(renamedColour, replacedColour));

        w.controls().RenamePicture->setText(QStringLiteral("pic01"));
        // Ok lets the rename replace the other listed picture.
        h.messages.queueAnswer(Messages::Answer::Ok);
        QTest::mouseClick(w.controls().Rename, Qt::LeftButton);
        QCOMPARE(h.messages.last(), pictures[1] + QStringLiteral(" already exists overwite?"));
        QVERIFY(!QFileInfo::exists(pictures[0]));

        // After Next the current entry is the name pictures[1]; the shown colour must be the
        // renamed picture's, so the cached decode of the replaced file was not reused.
        w.paging().Next();
        QCOMPARE(h.state.currentPath(), pictures[1]);
        QVERIFY(h.waitShown(pictures[1]));
        QVERIFY(TestPictures::near(shownColour(w), renamedColour));
        // The single message is still the overwrite question, so saving added none.
        w.controls().mnuSave->trigger();
        QCOMPARE(h.messages.count(), 1);
        QString error;
        // Reading the saved file back shows it holds the renamed picture.
        const QImage saved = ImageEdit::readPicture(pictures[1], &error);
        QVERIFY2(!saved.isNull(), qPrintable(error));
        QVERIFY(TestPictures::near(TestPictures::cornerColours(saved).value(3), renamedColour));
    }

    void autoRenameWhilePagingAndTurnOff()
    {
        ViewerHarness h;
        const QStringList pictures = h.makePictures(3);
        LumivoViewer& w = h.open();
        QVERIFY(showEntry(h, pictures, 0));
        // With "Trip" in the box and Auto Rename on, each picture left behind is renamed "Trip-"
        // plus a two-digit counter from 01: leaving pic00 makes Trip-01 and leaving pic01 makes
        // Trip-02, while pic02, still shown, keeps its name.
        w.controls().RenamePicture->setText(QStringLiteral("Trip"));
        QTest::mouseClick(w.controls().AutoRename, Qt::LeftButton);
        QVERIFY(w.controls().AutoRename->isChecked());

        w.paging().Next();
        QVERIFY(h.waitShown(pictures[1]));
        w.paging().Next();
        QVERIFY(h.waitShown(pictures[2]));
        const QString trip1 = h.dir.filePath(QStringLiteral("Trip-01.jpg"));
        const QString trip2 = h.dir.filePath(QStringLiteral("Trip-02.jpg"));
        QCOMPARE(h.state.PictureList, QStringList({trip1, trip2, pictures[2]}));
        QVERIFY(QFileInfo::exists(trip1) && QFileInfo::exists(trip2));
        // The box keeps the base text while Auto Rename stays on.
        QCOMPARE(w.controls().RenamePicture->text(), QStringLiteral("Trip"));

        // Back on a renamed picture: the warning, and Auto Rename goes off.
        h.state.CurrentPicture = 0;
        w.paging().Next();
        QCOMPARE(h.messages.last(), QString::fromLatin1(PictureRenamer::kAlreadyRenamedMessage));
        QVERIFY(!w.controls().AutoRename->isChecked());
        QVERIFY(w.controls().RenamePicture->text().isEmpty());
        QVERIFY(h.waitShown(trip2));
        // Trip-01 keeps its name after the warning.
        QCOMPARE(h.state.PictureList[0], trip1);
    }

    void uncheckingAutoRenameEmptiesBox()
    {
        ViewerHarness h;
        LumivoViewer& w = h.open();
        QCheckBox* autoRename = w.controls().AutoRename;
        w.controls().RenamePicture->setText(QStringLiteral("Trip"));
        // Checking Auto Rename leaves the text; only unchecking empties the box, and this needs no
        // list.
        QTest::mouseClick(autoRename, Qt::LeftButton);
        QCOMPARE(w.controls().RenamePicture->text(), QStringLiteral("Trip"));
        QTest::mouseClick(autoRename, Qt::LeftButton);
        QVERIFY(!autoRename->isChecked());
        QVERIFY(w.controls().RenamePicture->text().isEmpty());
    }

    void deleteSendsToTrashAndShowsNext_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("shownAfter");   // former index of the picture shown; -1 none
        QTest::addColumn<QString>("status1");
        // status1 is panel 1 after the delete, position then count; deleting index 2 of five shows
        // the former index 3, now at position 3 of 4 remaining, so "3\4", and deleting the last of
        // five wraps to "1\4".
        QTest::newRow("first of three") << 3 << 0 << 1 << "1\\2";
        QTest::newRow("middle of five") << 5 << 2 << 3 << "3\\4";
        QTest::newRow("last of five wraps") << 5 << 4 << 0 << "1\\4";
        QTest::newRow("only picture") << 1 << 0 << -1 << "0\\0";
    }

    void deleteSendsToTrashAndShowsNext()
    {
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(int, shownAfter);
        QFETCH(QString, status1);
        ViewerHarness h;
        const QStringList pictures = h.makePictures(count);
        LumivoViewer& w = h.open();
        QVERIFY(showEntry(h, pictures, index));
        // The bytes are read before the delete so the trashed copy can be compared with them.
        const QByteArray bytes = TestPictures::readFile(pictures[index]);

        QTest::mouseClick(w.controls().DeletePhoto, Qt::LeftButton);

        QVERIFY(!QFileInfo::exists(pictures[index]));
        // Finding the file in the trash shows it was moved there, not erased.
        const QString inTrash = trashedCopyOf(pictures[index]);
        QVERIFY2(!inTrash.isEmpty(), qPrintable(pictures[index]));
        QCOMPARE(TestPictures::readFile(inTrash), bytes);
        QStringList remaining = pictures;
        remaining.removeAt(index);
        QCOMPARE(h.state.PictureList, remaining);
        QCOMPARE(h.state.PictureCount, count - 1);
        QCOMPARE(h.panel(1), status1);
        QCOMPARE(h.messages.count(), 0);
        // Deleting the only picture clears the path panel and edit path and puts back the start
        // image, which is compared by size because it comes from the resources.
        if (shownAfter < 0) {
            QVERIFY(h.panel(2).isEmpty());
            QVERIFY(w.context().editPath.isEmpty());
            QCOMPARE(w.controls().THBImage1->picture().size(),
                     QImage(QStringLiteral(":/lumivo/start.jpg")).size());
            return;
        }
        QVERIFY(h.waitShown(pictures[shownAfter]));
        const QImage expected(pictures[shownAfter]);
        // The colour check confirms the shown picture itself, not only the path the window
        // reports.
        QVERIFY(TestPictures::near(shownColour(w), TestPictures::cornerColours(expected).value(3)));
        // Panel 1 is checked again after the load, since showing the picture could have rewritten
        // it.
        QCOMPARE(h.panel(1), status1);
    }

    void deleteShowsPositionWhenNextCannotLoad()
    {
        ViewerHarness h;
        const QStringList pictures = h.makePictures(3);
        // pictures[1] now holds text, so showing it after the delete fails.
        QVERIFY(TestPictures::writeFile(pictures[1], "not a picture"));
        LumivoViewer& w = h.open();
        QVERIFY(showEntry(h, pictures, 0));
        QTest::mouseClick(w.controls().DeletePhoto, Qt::LeftButton);
        // The load runs on another thread, so the test waits until it is over.
        QTRY_VERIFY_WITH_TIMEOUT(!w.paging().isLoading(), Patience::kOtherThreadMs);
        // The delete still succeeds; the load error is the only message, and the panels show the
        // new position and the file that failed.
        QCOMPARE(h.messages.count(), 1);   // the load error
        QCOMPARE(h.panel(1), QStringLiteral("1\\2"));
        QCOMPARE(h.panel(2), pictures[1]);
    }

    // A card without a usable trash: the window asks once, Yes deletes the
    // picture for good and shows the next one.
    void deleteOnVolumeWithoutTrashAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }

    void deleteOnVolumeWithoutTrashAsksFirst()
    {
        QFETCH(bool, yes);
        ScratchVolume card;
        // Without a scratch volume this test cannot run, so it is skipped with the volume's
        // reason.
        if (!card.mounted())
            QSKIP(qPrintable(card.reason()));
        QVERIFY(card.blockTrash());
        ViewerHarness h;
        QStringList pictures = h.makePictures(2);
        const QString onCard = card.filePath(QStringLiteral("card.jpg"));
        // Only the copy on the card lacks a trash; the second picture stays in the test folder.
        QVERIFY(QFile::copy(pictures[0], onCard));
        pictures[0] = onCard;
        LumivoViewer& w = h.open();
        QVERIFY(showEntry(h, pictures, 0));
        h.messages.queueAnswer(yes ? Messages::Answer::Yes : Messages::Answer::No);

        QTest::mouseClick(w.controls().DeletePhoto, Qt::LeftButton);

        // Exactly one question is asked, naming the card file.
        QCOMPARE(h.messages.texts(),
                 QStringList{"The picture " + onCard + " cannot be moved to the trash. Delete it for good?"});
        // Yes erases the file and No keeps it; neither puts anything in the trash.
        QCOMPARE(QFileInfo::exists(onCard), !yes);
        QVERIFY(trashedCopyOf(onCard).isEmpty());
        if (!yes) {
            // After No, the list, position and path panel are unchanged.
            QCOMPARE(h.state.PictureList, pictures);
            QCOMPARE(h.panel(1), QStringLiteral("1\\2"));
            QCOMPARE(h.panel(2), onCard);
            return;
        }
        // After Yes, the list shrinks to the second picture, which is shown as "1\1".
        QCOMPARE(h.state.PictureList, QStringList{pictures[1]});
        QVERIFY(h.waitShown(pictures[1]));
        QCOMPARE(h.panel(1), QStringLiteral("1\\1"));
        QCOMPARE(h.panel(2), pictures[1]);
    }

    void deleteOnEmptyListSaysSo()
    {
        ViewerHarness h;
        LumivoViewer& w = h.open();
        QTest::mouseClick(w.controls().DeletePhoto, Qt::LeftButton);
        // With an empty list, the delete only reports that there are no pictures.
        QCOMPARE(h.messages.texts(), QStringList{QString::fromLatin1(kNoPicturesMessage)});
    }

    void lastPicturesReopensList_data()
    {
        QTest::addColumn<bool>("pagedBefore");   // a list was shown, at index 1
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("status1");
        // Right after start the reopened list shows entry 0, "1\3"; after paging to index 1 of
        // another list, it goes on from that index, so Next shows entry 2, "3\3".
        QTest::newRow("right after start") << false << 0 << "1\\3";
        QTest::newRow("goes on from the current index") << true << 2 << "3\\3";
    }

    void lastPicturesReopensList()
    {
        QFETCH(bool, pagedBefore);
        QFETCH(int, shown);
        QFETCH(QString, status1);
        ViewerHarness h;
        const QStringList last{h.makePicture(QStringLiteral("last/a.jpg")),
                               h.makePicture(QStringLiteral("last/b.jpg")),
                               h.makePicture(QStringLiteral("last/c.jpg"))};
        QDir().mkpath(h.paths.playListFolder());
        // The file is written with CRLF line ends and a trailing blank line; the list read back
        // must still hold exactly the three paths.
        QVERIFY(TestPictures::writeFile(h.paths.lastPicturesFile(), (last.join("\r\n") + "\r\n\r\n").toUtf8()));
        LumivoViewer& w = h.open();
        if (pagedBefore)
            QVERIFY(showEntry(h, h.makePictures(2), 1));
        // ThumbsFilled is set so the test can see that reopening the list clears it.
        h.state.ThumbsFilled = true;

        QTest::mouseClick(w.controls().LastPics, Qt::LeftButton);

        QCOMPARE(h.state.PictureList, last);
        QCOMPARE(h.state.PictureCount, 3);
        QVERIFY(!h.state.ThumbsFilled);
        QVERIFY(h.waitShown(last[shown]));
        QCOMPARE(h.panel(1), status1);
    }

    void lastPicturesWithoutEarlierRunLeavesWindow_data()
    {
        QTest::addColumn<bool>("pagedBefore");
        QTest::addColumn<QByteArray>("file");   // empty: no file
        QTest::newRow("first use, no file") << false << QByteArray();
        // A file holding only a line break counts as having no pictures.
        QTest::newRow("first use, empty file") << false << QByteArray("\r\n");
        QTest::newRow("after paging, no file") << true << QByteArray();
    }

    void lastPicturesWithoutEarlierRunLeavesWindow()
    {
        QFETCH(bool, pagedBefore);
        QFETCH(QByteArray, file);
        ViewerHarness h;
        if (!file.isEmpty()) {
            QDir().mkpath(h.paths.playListFolder());
            QVERIFY(TestPictures::writeFile(h.paths.lastPicturesFile(), file));
        }
        LumivoViewer& w = h.open();
        if (pagedBefore)
            QVERIFY(showEntry(h, h.makePictures(2), 1));
        // The list, panels and busy colour are kept to prove the click changes none of them.
        const QStringList list = h.state.PictureList;
        const QStringList panels{h.panel(1), h.panel(2), h.panel(3)};
        const bool busy = w.context().isBusyColour();

        QTest::mouseClick(w.controls().LastPics, Qt::LeftButton);

        QCOMPARE(h.messages.texts(), QStringList{QString::fromLatin1(kNoPicturesMessage)});
        QCOMPARE(h.state.PictureList, list);
        QCOMPARE((QStringList{h.panel(1), h.panel(2), h.panel(3)}), panels);
        QCOMPARE(w.context().isBusyColour(), busy);
        // The click neither creates the file nor deletes one that exists.
        QCOMPARE(QFileInfo::exists(h.paths.lastPicturesFile()), !file.isEmpty());
    }

    void savePlayList_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("existing");   // empty: no file yet
        // The answer is stored as an int and turned back into Messages::Answer when queued.
        QTest::addColumn<int>("answer");            // to the overwrite question
        QTest::addColumn<bool>("written");
        QTest::newRow("new file") << "Trip" << QByteArray() << int(Messages::Answer::Yes) << true;
        // Neither the leading space nor ".lst" is trimmed, so " my trip.lst" is saved as " my
        // trip.lst.lst" in the play-list folder.
        QTest::newRow("name kept as typed") << " my trip.lst" << QByteArray() << int(Messages::Answer::Yes) << true;
        QTest::newRow("overwrite Yes") << "Trip" << QByteArray("old\r\n") << int(Messages::Answer::Yes) << true;
        QTest::newRow("overwrite No") << "Trip" << QByteArray("old\r\n") << int(Messages::Answer::No) << false;
        // An empty name stands for a cancelled name window: nothing is written and DialogResult is
        // empty.
        QTest::newRow("cancelled") << "" << QByteArray() << int(Messages::Answer::Yes) << false;
    }

    void savePlayList()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, existing);
        QFETCH(int, answer);
        QFETCH(bool, written);
        ViewerHarness h;
        const QStringList pictures = h.makePictures(2);
        LumivoViewer& w = h.open();
        h.setList(pictures);
        const QString file = h.paths.playListFolder() + QLatin1Char('/') + name + QStringLiteral(".lst");
        if (!existing.isEmpty()) {
            QDir().mkpath(h.paths.playListFolder());
            QVERIFY(TestPictures::writeFile(file, existing));
        }
        int asked = 0;
        // The name asker replaces the name window with a lambda that counts calls, and it must be
        // called exactly once.
        w.fileCommands().setNameAsker([&] { ++asked; return name; });
        // The answer is queued even for rows where no overwrite question comes.
        h.messages.queueAnswer(Messages::Answer(answer));

        w.controls().mnuSavePlayList->trigger();

        QCOMPARE(asked, 1);
        QCOMPARE(h.state.DialogResult, name.isEmpty() ? QString() : name + QStringLiteral(".lst"));
        if (!existing.isEmpty())
            QCOMPARE(h.messages.last(),
                     QStringLiteral("The file ") + name + QStringLiteral(".lst already exists! Overwrite File?"));
        // A saved play list holds each path followed by CRLF.
        const QByteArray expected = (pictures.join("\r\n") + "\r\n").toUtf8();
        if (written)
            QCOMPARE(TestPictures::readFile(file), expected);
        else if (!existing.isEmpty())
            QCOMPARE(TestPictures::readFile(file), existing);
        else
            QVERIFY(QDir(h.paths.playListFolder()).entryList(QDir::Files).isEmpty());
    }

    void savePlayListAsksWithNameWindow()
    {
        ViewerHarness h;
        const QStringList pictures = h.makePictures(1);
        LumivoViewer& w = h.open();
        h.setList(pictures);
        // The real name window is used here; the action is set up before the trigger, which blocks
        // while the modal window is open.
        whenNameWindowOpens([](PlayListNameDialog& dialog) {
            QTest::keyClicks(dialog.Playlist, QStringLiteral("Summer"));
            QTest::mouseClick(dialog.OK, Qt::LeftButton);
        });
        w.controls().mnuSavePlayList->trigger();
        // Typing "Summer" and pressing OK saves Summer.lst with the one path and a CRLF.
        QCOMPARE(TestPictures::readFile(h.paths.playListFolder() + QStringLiteral("/Summer.lst")),
                 (pictures[0] + "\r\n").toUtf8());

        // The next opening starts empty; closing it writes nothing.
        bool startedEmpty = false;
        // The second opening must start with an empty box, and closing it is a cancel.
        whenNameWindowOpens([&](PlayListNameDialog& dialog) {
            startedEmpty = dialog.Playlist->text().isEmpty();
            dialog.close();
        });
        w.controls().mnuSavePlayList->trigger();
        QVERIFY(startedEmpty);
        // Only the first play list exists, so closing the window wrote nothing.
        QCOMPARE(QDir(h.paths.playListFolder()).entryList(QDir::Files), QStringList{"Summer.lst"});
    }

    void nameWindow()
    {
        PlayListNameDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Play List Name"));
        QCOMPARE(dialog.Label1->text(), QStringLiteral("Playlist Name"));
        QCOMPARE(dialog.OK->text(), QStringLiteral("OK"));
        QVERIFY(dialog.Playlist->text().isEmpty());
        QTRY_COMPARE(QApplication::focusWidget(), dialog.Playlist);

        // OK with an empty box, and Enter, leave the window open.
        QTest::mouseClick(dialog.OK, Qt::LeftButton);
        QTest::keyClicks(dialog.Playlist, QStringLiteral(" Trip "));
        QTest::keyClick(dialog.Playlist, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        // Until the window is accepted, the name stays empty.
        QVERIFY(dialog.name().isEmpty());

        QTest::mouseClick(dialog.OK, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The name is returned as typed, spaces included.
        QCOMPARE(dialog.name(), QStringLiteral(" Trip "));
    }

    void nameWindowClosedCancels()
    {
        PlayListNameDialog dialog;
        dialog.show();
        QTest::keyClicks(dialog.Playlist, QStringLiteral("Trip"));
        // Closing the window rejects it and discards the typed name.
        dialog.close();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.name().isEmpty());
    }

    void quitCleansUpAndSavesOnce_data()
    {
        QTest::addColumn<QString>("cleanUp");
        QTest::addColumn<bool>("byClose");   // the window closes first, then the menu item
        QTest::newRow("clean-up on, menu") << "1" << false;
        QTest::newRow("clean-up on, window closed") << "1" << true;
        QTest::newRow("clean-up off") << "0" << false;
    }

    void quitCleansUpAndSavesOnce()
    {
        QFETCH(QString, cleanUp);
        QFETCH(bool, byClose);
        ViewerHarness h;
        const QStringList pictures = h.makePictures(2);
        // CleanUpEmail "1" turns clean-up on; any other text leaves it off.
        h.settings->setText(QStringLiteral("CleanUpEmail"), cleanUp);
        // Three copies: one recorded in the ledger inside the Mail folder, one unrecorded there,
        // and one recorded inside the Copies folder. Only the first is removed by clean-up.
        const QString queued = h.makePicture(QStringLiteral("mail/pic00em.jpg"));
        const QString users = h.makePicture(QStringLiteral("mail/mineem.jpg"));
        const QString unqueued = h.makePicture(QStringLiteral("copies/pic01em.jpg"));
        LumivoViewer& w = h.open();
        // The first button is left empty; Mail and Copies differ only in their boolean field.
        h.state.Buttons = {UserButton{},
                           UserButton{"Mail", h.dir.filePath("mail"), "Email", true, 640},
                           UserButton{"Copies", h.dir.filePath("copies"), "Email", false, 640}};
        QVERIFY(w.context().ledger.record(queued));
        QVERIFY(w.context().ledger.record(unqueued));
        h.setList(pictures);
        int ended = 0;
        // The program ender is replaced by a counter so the test process keeps running after Quit.
        w.fileCommands().setProgramEnder([&] { ++ended; });

        // When byClose is set, the window is closed before the menu item too; after either order
        // the ending must run exactly once.
        if (byClose)
            w.close();
        w.controls().nmuQuit->trigger();
        w.close();

        QCOMPARE(ended, 1);
        QVERIFY(w.fileCommands().hasQuit());
        QCOMPARE(QFileInfo::exists(queued), cleanUp != QLatin1String("1"));
        QVERIFY(QFileInfo::exists(users));
        QVERIFY(QFileInfo::exists(unqueued));
        // Quit saves the current list as the last pictures, each path followed by CRLF.
        QCOMPARE(TestPictures::readFile(h.paths.lastPicturesFile()),
                 (pictures.join("\r\n") + "\r\n").toUtf8());
        QCOMPARE(h.messages.count(), 0);
    }
};

int main(int argc, char** argv)
{
    // The trash lives under the data folder: give the test its own, which
    // does not exist yet, before anything asks for it.
    QTemporaryDir home;
    // Without a temporary folder the trash and settings would land in the real home, so the run
    // stops.
    if (!home.isValid())
        return 1;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("share"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    // The runtime folder gets owner-only access, which Qt expects of XDG_RUNTIME_DIR.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    // The offscreen platform is used unless the caller chose another one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Quit ends the program itself; closing a test's window must not.
    QApplication::setQuitOnLastWindowClosed(false);
    TestFileCommands test;
    // qExec runs every private slot, and each _data row, on the single test object.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filecommands.moc"
