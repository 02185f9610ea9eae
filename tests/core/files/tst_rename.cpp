/*
 * Tests renaming, auto-numbered renaming and deleting the current picture, running PictureRenamer
 * and DeletePicture against real files in a fresh temporary folder for each test. A shared
 * AppState holds the picture list and the current index that every call reads and changes. BoxLog
 * stands in for Messages: it records every box shown or asked, and answers questions from a queue
 * the test fills beforehand. main() points HOME and XDG_DATA_HOME at a temporary home before the
 * test object exists, so the trash used by the delete tests lives there. Tests that need a
 * ScratchVolume or a folder lock skip themselves when these cannot be had.
 */
#include "core/AppState.h"
#include "core/Messages.h"
#include "core/files/PictureDeleter.h"
#include "core/files/PictureRenamer.h"
#include "support/ScratchVolume.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps every box with its buttons and icon; answers questions from a queue.
class BoxLog final : public Messages {
public:
    // One recorded box. question is true for ask() calls and false for show(); show() always
    // records Buttons::Ok.
    struct Box {
        QString text;
        bool question = false;
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
    };
    void show(const QString& text, Icon icon) override { boxes.append({text, false, Buttons::Ok, icon}); }
    Answer ask(const QString& text, Buttons buttons, Icon icon) override
    {
        boxes.append({text, true, buttons, icon});
        // Answers are used front first. Once the queue is empty every question gets Cancel, so a
        // test that queues nothing sees a cancel.
        return answers.isEmpty() ? Answer::Cancel : answers.takeFirst();
    }
    QList<Box> boxes;
    QList<Answer> answers;
};

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as the marker text rather than as empty bytes, so
    // comparisons with expected contents fail instead of matching an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written. WriteOnly truncates a file that
    // already exists.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList entriesOf(const QString& folder)
{
    // Files, folders and hidden entries sorted by name, without . and .., so a test can compare a
    // folder's whole content, hidden leftovers included.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestRename : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // main() pointed the data folder at a fresh, not yet existing folder.
        QVERIFY(!QFileInfo::exists(dataHome()));
        // The working directory moves into the empty m_cwd, so the delete tests can check that
        // nothing, such as files/ or info/ folders, was made relative to it.
        QVERIFY(m_cwd.isValid());
        QVERIFY(QDir::setCurrent(m_cwd.path()));
    }

    // Qt Test runs this before each test function and each data row. Replacing m_dir deletes the
    // previous folder with its content.
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        // A dot in the folder name must not be taken for an extension.
        m_folder = m_dir->filePath("pics.d");
        QVERIFY(QDir().mkpath(m_folder));
        // Assigning fresh objects clears the picture list, the recorded boxes and any answers left
        // over from the previous row.
        m_state = AppState();
        m_log = BoxLog();
    }

    // The rows cover names of four and five characters, a name without a dot, and extensions of
    // three and four letters. For the four-letter one the expected text keeps the dot.
    void doubleClickText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("three-letter extension") << "IMG_0042.jpg" << "IMG_0042";
        QTest::newRow("four-letter extension keeps the dot") << "IMG_0042.jpeg" << "IMG_0042.";
        QTest::newRow("five characters") << "a.jpg" << "a";
        QTest::newRow("four characters") << "ab.j" << "ab";
        QTest::newRow("short, no dot") << "abc" << "abc";
    }

    void doubleClickText()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        // CurrentPicture is not set: the test expects a fresh state to treat the single entry as
        // current.
        m_state.setPictures({m_folder + "/" + name});
        PictureRenamer renamer(m_state, m_log);
        QCOMPARE(renamer.doubleClickText(), std::optional<QString>(text));

        // The same renamer now gives nullopt, so it reads the state at call time and does not keep
        // what it saw when it was built.
        m_state.setPictures({});
        QCOMPARE(renamer.doubleClickText(), std::nullopt);
    }

    void rename_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("otherFile");  // an existing file besides the picture
        // The reply queued for the overwrite question. It only matters in rows with an otherFile.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("result");     // the picture's name afterwards

        // Test columns hold the enums as ints. The rows cast them, and rename() casts them back.
        const int ok = int(Messages::Answer::Ok);
        const int cancel = int(Messages::Answer::Cancel);
        using O = RenameResult::Outcome;
        QTest::newRow("free name") << "IMG_1.jpg" << "Beach" << "" << ok << int(O::Renamed) << "Beach.jpg";
        QTest::newRow("no extension") << "IMG_1" << "Beach" << "" << ok << int(O::Renamed) << "Beach";
        QTest::newRow("extension as it stands") << "IMG_1.JPEG" << "Beach" << "" << ok << int(O::Renamed) << "Beach.JPEG";
        // A case-only change of the picture's own name must rename without asking to overwrite,
        // and must leave a single entry in the folder.
        QTest::newRow("own name, other case") << "beach.jpg" << "Beach" << "" << ok << int(O::Renamed) << "Beach.jpg";
        QTest::newRow("overwrite OK") << "IMG_1.jpg" << "Beach" << "Beach.jpg" << ok << int(O::Renamed) << "Beach.jpg";
        // On Cancel, result is the old name, so every path check below expects the picture where
        // it was.
        QTest::newRow("overwrite Cancel") << "IMG_1.jpg" << "Beach" << "Beach.jpg" << cancel << int(O::Cancelled) << "IMG_1.jpg";
    }

    void rename()
    {
        QFETCH(QString, picture);
        QFETCH(QString, typed);
        QFETCH(QString, otherFile);
        QFETCH(int, answer);
        QFETCH(int, outcome);
        QFETCH(QString, result);
        const QString oldPath = m_folder + "/" + picture;
        const QString newPath = m_folder + "/" + result;
        QVERIFY(writeBytes(oldPath, "picture"));
        if (!otherFile.isEmpty())
            QVERIFY(writeBytes(m_folder + "/" + otherFile, "other"));
        // The picture sits at index 1 behind a path that does not exist on disk. Only the current
        // entry may be replaced, and the first must stay as it is.
        m_state.setPictures({"/p/first.jpg", oldPath});
        m_state.CurrentPicture = 1;
        m_log.answers = {Messages::Answer(answer)};

        const RenameResult r = PictureRenamer(m_state, m_log).Rename(typed);

        QCOMPARE(int(r.outcome), outcome);
        // Renamed and Cancelled alike report the picture's path afterwards and ask for the text
        // box to be cleared.
        QCOMPARE(r.entry, newPath);
        QCOMPARE(r.statusPath, newPath);
        QVERIFY(r.clearBox);
        QCOMPARE(m_state.PictureList, QStringList({"/p/first.jpg", newPath}));
        // The old content at the new path shows that the picture itself was moved and the other
        // file was not kept in its place.
        QCOMPARE(readBytes(newPath), QByteArray("picture"));
        if (otherFile.isEmpty()) {
            QVERIFY(m_log.boxes.isEmpty());
            // A folder holding only the result shows that nothing was left under the old name.
            QCOMPARE(entriesOf(m_folder), QStringList{result});
        } else {
            // Exactly one box: the overwrite question, worded with the full path of the existing
            // file.
            QCOMPARE(m_log.boxes.size(), 1);
            QCOMPARE(m_log.boxes[0].text, m_folder + "/" + otherFile + " already exists overwite?");
            QCOMPARE(m_log.boxes[0].buttons, Messages::Buttons::OkCancel);
            QCOMPARE(m_log.boxes[0].icon, Messages::Icon::None);
            // On Cancel the other file keeps its own content. On Ok it has been replaced and only
            // the result remains.
            if (answer == int(Messages::Answer::Cancel))
                QCOMPARE(readBytes(m_folder + "/" + otherFile), QByteArray("other"));
            else
                QCOMPARE(entriesOf(m_folder), QStringList{result});
        }
    }

    void renameRefusesNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("slash") << "sub/Beach";
        QTest::newRow("backslash") << "sub\\Beach";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
    }

    void renameRefusesNames()
    {
        QFETCH(QString, typed);
        const QString path = m_folder + "/IMG_1.jpg";
        QVERIFY(writeBytes(path, "picture"));
        m_state.setPictures({path});

        const RenameResult r = PictureRenamer(m_state, m_log).Rename(typed);

        // A refusal shows one plain message, not a question. clearBox is false so the typed text
        // stays, and neither the folder nor the list changes.
        QCOMPARE(r.outcome, RenameResult::Outcome::Refused);
        QVERIFY(!r.clearBox);
        QCOMPARE(r.statusPath, path);
        QCOMPARE(m_log.boxes.size(), 1);
        QVERIFY(!m_log.boxes[0].question);
        QCOMPARE(entriesOf(m_folder), QStringList{"IMG_1.jpg"});
        QCOMPARE(m_state.PictureList, QStringList{path});
    }

    void renameFailureLeavesBothFiles()
    {
        // A folder of the target's name cannot be replaced by the picture.
        const QString path = m_folder + "/IMG_1.jpg";
        QVERIFY(writeBytes(path, "picture"));
        // The folder is not empty, so the move cannot replace it even after the question is
        // answered Ok.
        QVERIFY(QDir().mkpath(m_folder + "/Beach.jpg/inside"));
        m_state.setPictures({path});
        // Ok lets the attempt go ahead, so the failure comes from the move itself and not from a
        // cancel.
        m_log.answers = {Messages::Answer::Ok};

        const RenameResult r = PictureRenamer(m_state, m_log).Rename("Beach");

        QCOMPARE(r.outcome, RenameResult::Outcome::Failed);
        QVERIFY(!r.clearBox);
        // On failure the entry keeps the old path, and both the picture and the folder stay.
        QCOMPARE(r.entry, path);
        QCOMPARE(readBytes(path), QByteArray("picture"));
        QVERIFY(QFileInfo::exists(m_folder + "/Beach.jpg/inside"));
        QCOMPARE(m_log.boxes.size(), 2);  // the question, then the failure
        // Only the start of the text is compared; the rest of the message is not checked here.
        QVERIFY(m_log.boxes[1].text.startsWith("The picture " + path + " could not be renamed to "));
        QCOMPARE(m_state.PictureList, QStringList{path});
    }

    // The picture's folder does not exist. There is one box, the failure, with no overwrite
    // question, and the attempt must not create the folder.
    void renameInVanishedFolderFails()
    {
        const QString path = m_dir->filePath("gone/IMG_1.jpg");
        m_state.setPictures({path});
        const RenameResult r = PictureRenamer(m_state, m_log).Rename("Beach");
        QCOMPARE(r.outcome, RenameResult::Outcome::Failed);
        QCOMPARE(m_log.boxes.size(), 1);
        QCOMPARE(m_state.PictureList, QStringList{path});
        QVERIFY(!QFileInfo::exists(m_dir->filePath("gone")));
    }

    void renameOntoAnotherNameOfTheSameFile()
    {
        // Both names lead to one file: the picture is only renamed, nothing is lost.
        const QString path = m_folder + "/IMG_1.jpg";
        QVERIFY(writeBytes(path, "picture"));
        // Two directory entries now lead to one file. Ok is queued, but the test does not check
        // whether the question comes.
        std::filesystem::create_hard_link(QFile::encodeName(path).toStdString(),
                                          QFile::encodeName(m_folder + "/Beach.jpg").toStdString());
        m_state.setPictures({path});
        m_log.answers = {Messages::Answer::Ok};

        const RenameResult r = PictureRenamer(m_state, m_log).Rename("Beach");

        QCOMPARE(r.outcome, RenameResult::Outcome::Renamed);
        // Only Beach.jpg remains and still holds the picture: the old name is gone and the data is
        // not.
        QCOMPARE(entriesOf(m_folder), QStringList{"Beach.jpg"});
        QCOMPARE(readBytes(m_folder + "/Beach.jpg"), QByteArray("picture"));
    }

    void renameWithoutPictureBeeps()
    {
        m_state.setPictures({m_folder + "/IMG_1.jpg"});
        // -1 means no current picture even though the list is not empty. The result is Beep, and
        // no box is shown.
        m_state.CurrentPicture = -1;
        QCOMPARE(PictureRenamer(m_state, m_log).Rename("Beach").outcome, RenameResult::Outcome::Beep);
        QVERIFY(m_log.boxes.isEmpty());
    }

    void autoRename_data()
    {
        // Files that already exist in the folder before the picture is renamed.
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");

        QStringList upTo99;
        // Trip-01 up to Trip-99, padded to two digits.
        for (int n = 1; n <= 99; ++n)
            upTo99.append(QStringLiteral("Trip-%1.jpg").arg(n, 2, 10, QLatin1Char('0')));
        QTest::newRow("free") << QStringList() << "IMG_1.jpg" << "Trip" << "Trip-01.jpg";
        // A hyphen the user typed is not doubled.
        QTest::newRow("text ends in hyphen") << QStringList() << "IMG_1.jpg" << "Trip-" << "Trip-01.jpg";
        QTest::newRow("next free") << QStringList{"Trip-01.jpg", "Trip-02.jpg"} << "IMG_1.jpg" << "Trip" << "Trip-03.jpg";
        // The lowest free number is used, even below numbers already taken.
        QTest::newRow("first gap") << QStringList{"Trip-02.jpg"} << "IMG_1.jpg" << "Trip" << "Trip-01.jpg";
        // With 01 to 99 all taken, the number grows to three digits: Trip-100.
        QTest::newRow("99 taken") << upTo99 << "IMG_1.jpg" << "Trip" << "Trip-100.jpg";
        QTest::newRow("100 taken") << (upTo99 << "Trip-100.jpg") << "IMG_1.jpg" << "Trip" << "Trip-101.jpg";
        // Only names with the picture's own extension count as taken.
        QTest::newRow("other extension is free") << QStringList{"Trip-01.png"} << "IMG_1.jpg" << "Trip" << "Trip-01.jpg";
        QTest::newRow("extension as it stands") << QStringList() << "IMG_1.JPEG" << "Trip" << "Trip-01.JPEG";
        QTest::newRow("no extension") << QStringList() << "IMG_1" << "Trip" << "Trip-01";
        // A picture already named Trip-01.jpg is not taken as renamed for the text trip. Its new
        // name differs only in case.
        QTest::newRow("prefix is case-sensitive") << QStringList() << "Trip-01.jpg" << "trip" << "trip-01.jpg";
    }

    void autoRename()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, picture);
        QFETCH(QString, text);
        QFETCH(QString, result);
        for (const QString& name : taken)
            QVERIFY(writeBytes(m_folder + "/" + name, "taken"));
        const QString oldPath = m_folder + "/" + picture;
        QVERIFY(writeBytes(oldPath, "picture"));
        m_state.setPictures({oldPath});

        const AutoRenameResult r = PictureRenamer(m_state, m_log).AutoRenamePicture(text);

        QCOMPARE(r.outcome, AutoRenameResult::Outcome::Renamed);
        QCOMPARE(r.statusPath, m_folder + "/" + result);
        QCOMPARE(m_state.PictureList, QStringList{r.statusPath});
        QCOMPARE(readBytes(r.statusPath), QByteArray("picture"));
        QVERIFY(!QFileInfo::exists(oldPath));
        // One more entry than the taken files: none was overwritten or removed, and the old name
        // is gone.
        QCOMPARE(entriesOf(m_folder).size(), taken.size() + 1);
        QVERIFY(m_log.boxes.isEmpty());
    }

    // One renamer, one prefix and three pictures get 01, 02 and 03 in order. Each rename finds the
    // earlier ones on disk and takes the next free number.
    void autoRenameNumbersConsecutivePictures()
    {
        QStringList pictures;
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
            pictures.append(m_folder + "/" + name);
            QVERIFY(writeBytes(pictures.last(), name));
        }
        m_state.setPictures(pictures);
        PictureRenamer renamer(m_state, m_log);
        for (int i = 0; i < 3; ++i) {
            m_state.CurrentPicture = i;
            QCOMPARE(renamer.AutoRenamePicture("Trip").outcome, AutoRenameResult::Outcome::Renamed);
        }
        QCOMPARE(m_state.PictureList, QStringList({m_folder + "/Trip-01.jpg", m_folder + "/Trip-02.jpg",
                                                   m_folder + "/Trip-03.jpg"}));
        // Each file holds its old name as content, so this shows that the third picture, and not
        // another, became Trip-03.
        QCOMPARE(readBytes(m_folder + "/Trip-03.jpg"), QByteArray("c.jpg"));
    }

    void autoRenameAlreadyRenamed_data()
    {
        QTest::addColumn<QString>("text");
        // A picture whose name is already the prefix plus a number is refused, whether the same
        // prefix or an empty text is typed.
        QTest::newRow("same prefix") << "Trip";
        QTest::newRow("empty text") << "";
    }

    void autoRenameAlreadyRenamed()
    {
        QFETCH(QString, text);
        const QString path = m_folder + "/Trip-01.jpg";
        QVERIFY(writeBytes(path, "picture"));
        m_state.setPictures({path});

        const AutoRenameResult r = PictureRenamer(m_state, m_log).AutoRenamePicture(text);

        // The refusal shows one warning box and leaves the file as it is.
        QCOMPARE(r.outcome, AutoRenameResult::Outcome::AlreadyRenamed);
        QCOMPARE(m_log.boxes.size(), 1);
        QCOMPARE(m_log.boxes[0].text, QString("The Picture has already been renamed - Turning off AutoRename!"));
        QCOMPARE(m_log.boxes[0].icon, Messages::Icon::Warning);
        QCOMPARE(entriesOf(m_folder), QStringList{"Trip-01.jpg"});
    }

    void autoRenameOutsideTheList_data()
    {
        // Rows: an index of -1, an index equal to the count of a list cut to two entries, and an
        // empty list.
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("count");
        QTest::newRow("before the first") << -1 << 2;
        QTest::newRow("beyond a shortened list") << 2 << 2;
        QTest::newRow("empty list") << 0 << 0;
    }

    void autoRenameOutsideTheList()
    {
        QFETCH(int, current);
        QFETCH(int, count);
        QStringList pictures{m_folder + "/a.jpg", m_folder + "/b.jpg"};
        // Both files exist even when the list is shorter, so a stray rename would show in the
        // folder listing.
        for (const QString& p : pictures)
            QVERIFY(writeBytes(p, "x"));
        m_state.setPictures(pictures.mid(0, count));
        m_state.CurrentPicture = current;

        const AutoRenameResult r = PictureRenamer(m_state, m_log).AutoRenamePicture("Trip");

        // Each row gives Nothing, with no box and no file changed.
        QCOMPARE(r.outcome, AutoRenameResult::Outcome::Nothing);
        QCOMPARE(entriesOf(m_folder), QStringList({"a.jpg", "b.jpg"}));
        QVERIFY(m_log.boxes.isEmpty());
    }

    void deletePicture_data()
    {
        QTest::addColumn<int>("current");
        // The shown picture afterwards, its position in the shortened list as the status text, and
        // its index in the original list.
        QTest::addColumn<int>("shownIndex");    // CurrentPicture afterwards
        QTest::addColumn<QString>("status1");
        QTest::addColumn<int>("shownOriginal"); // the former entry now shown
        // Deleting index 4 of five leaves four entries, so the view wraps to index 0: status 1\4
        // showing original 0. Deleting index 2 keeps index 2, which now holds original 3: status
        // 3\4.
        QTest::newRow("last of five wraps to the first") << 4 << 0 << "1\\4" << 0;
        QTest::newRow("entry 2") << 2 << 2 << "3\\4" << 3;
        QTest::newRow("first") << 0 << 0 << "1\\4" << 1;
    }

    void deletePicture()
    {
        QFETCH(int, current);
        QFETCH(int, shownIndex);
        QFETCH(QString, status1);
        QFETCH(int, shownOriginal);
        QStringList pictures;
        for (int i = 0; i < 5; ++i) {
            pictures.append(m_folder + QStringLiteral("/p%1.jpg").arg(i));
            // Each file holds its own index as text, so the trashed content shows which picture
            // was deleted.
            QVERIFY(writeBytes(pictures.last(), QByteArray::number(i)));
        }
        m_state.setPictures(pictures);
        m_state.CurrentPicture = current;

        const DeleteResult r = DeletePicture(m_state, m_log);

        QCOMPARE(r.outcome, DeleteResult::Outcome::Deleted);
        // A successful delete asks for a beep.
        QVERIFY(r.beep);
        QVERIFY(!r.listEmpty);
        QCOMPARE(m_state.CurrentPicture, shownIndex);
        QCOMPARE(r.status1, status1);
        QCOMPARE(r.showPath, pictures.at(shownOriginal));
        QCOMPARE(m_state.PictureCount, 4);
        QStringList expected = pictures;
        expected.removeAt(current);
        QCOMPARE(m_state.PictureList, expected);
        QVERIFY(m_log.boxes.isEmpty());

        // In the trash with its restore information, not in the current folder.
        QVERIFY(!QFileInfo::exists(pictures.at(current)));
        // Per the freedesktop trash layout, the file goes to Trash/files under the data folder,
        // and a matching name.trashinfo goes to Trash/info.
        QCOMPARE(QFileInfo(r.pathInTrash).absolutePath(), dataHome() + "/Trash/files");
        QCOMPARE(readBytes(r.pathInTrash), QByteArray::number(current));
        const QByteArray info = readBytes(dataHome() + "/Trash/info/" + QFileInfo(r.pathInTrash).fileName()
                                          + ".trashinfo");
        // The info records the original path percent-encoded with slashes left as they are. On
        // failure the info text is printed.
        QVERIFY2(info.contains("Path=" + QUrl::toPercentEncoding(pictures.at(current), "/")), info.constData());
        // The working directory stays empty: no trash folders were made relative to it.
        QVERIFY(entriesOf(m_cwd.path()).isEmpty());
    }

    // Deleting the only picture empties the list. Nothing is left to show, and the index goes back
    // to 0.
    void deleteOnlyPictureEmptiesList()
    {
        const QString path = m_folder + "/only.jpg";
        QVERIFY(writeBytes(path, "x"));
        m_state.setPictures({path});
        const DeleteResult r = DeletePicture(m_state, m_log);
        QCOMPARE(r.outcome, DeleteResult::Outcome::Deleted);
        QVERIFY(r.listEmpty);
        QVERIFY(r.showPath.isEmpty());
        QCOMPARE(m_state.PictureCount, 0);
        QCOMPARE(m_state.CurrentPicture, 0);
        QVERIFY(!QFileInfo::exists(path));
    }

    void deleteWithEmptyListShowsMessage()
    {
        // An empty list gives NoPictures and one plain box with the shared message text.
        const DeleteResult r = DeletePicture(m_state, m_log);
        QCOMPARE(r.outcome, DeleteResult::Outcome::NoPictures);
        QCOMPARE(m_log.boxes.size(), 1);
        QCOMPARE(m_log.boxes[0].text, QString(kNoPicturesMessage));
        QCOMPARE(m_log.boxes[0].icon, Messages::Icon::None);
    }

    void deleteOfVanishedFileDropsEntry()
    {
        // The first entry has no file. The delete still counts as done: the entry is dropped, and
        // nothing went to the trash.
        m_state.setPictures({m_folder + "/gone.jpg", m_folder + "/other.jpg"});
        const DeleteResult r = DeletePicture(m_state, m_log);
        QCOMPARE(r.outcome, DeleteResult::Outcome::Deleted);
        QCOMPARE(m_state.PictureList, QStringList{m_folder + "/other.jpg"});
        QVERIFY(r.pathInTrash.isEmpty());
    }

    // Where the trash cannot take the file but the file can be removed, the
    // user is asked once, and Yes deletes it for good.
    void deleteWithoutTrashAsksToDeleteForGood_data()
    {
        // The trash fails either because the picture is on a scratch volume whose trash is
        // blocked, or because a plain file stands where the home trash folder would be.
        QTest::addColumn<bool>("onOtherVolume");   // else the home trash is not a folder
        QTest::addColumn<bool>("yes");
        QTest::newRow("volume without a trash, Yes") << true << true;
        QTest::newRow("volume without a trash, No") << true << false;
        QTest::newRow("home trash not a folder, Yes") << false << true;
        QTest::newRow("home trash not a folder, No") << false << false;
    }

    void deleteWithoutTrashAsksToDeleteForGood()
    {
        QFETCH(bool, onOtherVolume);
        QFETCH(bool, yes);
        std::unique_ptr<ScratchVolume> volume;
        QTemporaryDir otherData;
        // The guard restores the variable on every way out, including QSKIP and failed checks, so
        // later tests use main()'s data folder again.
        const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
        const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", savedDataHome); });
        QString folder = m_folder;
        if (onOtherVolume) {
            volume = std::make_unique<ScratchVolume>();
            // The row is skipped, with the volume's own reason, when no scratch volume can be
            // mounted.
            if (!volume->mounted())
                QSKIP(qPrintable(volume->reason()));
            QVERIFY(volume->blockTrash());
            folder = volume->path();
        } else {
            // A plain file named Trash under a replacement data folder.
            QVERIFY(writeBytes(otherData.filePath("Trash"), "not a folder"));
            qputenv("XDG_DATA_HOME", otherData.path().toUtf8());
        }
        const QString path = folder + "/keep.jpg";
        // other is never written. It is only the entry that should be shown after a delete.
        const QString other = m_folder + "/other.jpg";
        QVERIFY(writeBytes(path, "picture"));
        m_state.setPictures({path, other});
        m_log.answers = {yes ? Messages::Answer::Yes : Messages::Answer::No};

        const DeleteResult r = DeletePicture(m_state, m_log);

        // There is exactly one question, with No as its default, and it names the full path.
        QCOMPARE(m_log.boxes.size(), 1);
        QVERIFY(m_log.boxes[0].question);
        QCOMPARE(m_log.boxes[0].buttons, Messages::Buttons::YesNoDefaultNo);
        QCOMPARE(m_log.boxes[0].text, "The picture " + path + " cannot be moved to the trash. Delete it for good?");
        QVERIFY(r.pathInTrash.isEmpty());
        // Yes removes the file and its entry and shows the next picture. No gives NotMoved with no
        // beep, and leaves the file, the list and the count unchanged.
        if (yes) {
            QCOMPARE(r.outcome, DeleteResult::Outcome::Deleted);
            QVERIFY(r.beep);
            QVERIFY(!QFileInfo::exists(path));
            QCOMPARE(m_state.PictureList, QStringList{other});
            QCOMPARE(r.showPath, other);
        } else {
            QCOMPARE(r.outcome, DeleteResult::Outcome::NotMoved);
            QVERIFY(!r.beep);
            QCOMPARE(readBytes(path), QByteArray("picture"));
            QCOMPARE(m_state.PictureList, QStringList({path, other}));
            QCOMPARE(m_state.PictureCount, 2);
        }
        QVERIFY(entriesOf(m_cwd.path()).isEmpty());  // no stray files/ and info/ here
        if (volume)   // the card holds the picture only when it was kept
            QCOMPARE(entriesOf(folder).contains("keep.jpg"), !yes);
    }

    // Read-only media: the picture may not be removed, which is said as for
    // a protected file, and the entry leaves the list.
    void deleteOnReadOnlyVolumeSaysReadOnly_data()
    {
        QTest::addColumn<bool>("trashFolderMade");   // the card got its trash folder before
        QTest::newRow("no trash folder on the card") << false;
        QTest::newRow("trash folder on the card") << true;
    }

    // Whether or not the card already has its per-user trash folder, one plain ReadOnly box is
    // shown. The file stays and its entry leaves the list, yet the outcome is Deleted.
    void deleteOnReadOnlyVolumeSaysReadOnly()
    {
        QFETCH(bool, trashFolderMade);
        ScratchVolume volume;
        if (!volume.mounted())
            QSKIP(qPrintable(volume.reason()));
        const QString path = volume.filePath("card.jpg");
        const QString other = m_folder + "/other.jpg";
        QVERIFY(writeBytes(path, "picture"));
        if (trashFolderMade) {
            // The per-volume trash folder the freedesktop spec names after the user id.
            const QString trash = volume.filePath(QStringLiteral(".Trash-%1").arg(::getuid()));
            QVERIFY(QDir().mkpath(trash + "/files") && QDir().mkpath(trash + "/info"));
        }
        // The volume is made read-only only after the files and folders are in place.
        QVERIFY(volume.makeReadOnly());
        m_state.setPictures({path, other});

        const DeleteResult r = DeletePicture(m_state, m_log);

        QCOMPARE(r.outcome, DeleteResult::Outcome::Deleted);
        QCOMPARE(m_log.boxes.size(), 1);
        QVERIFY(!m_log.boxes[0].question);
        QCOMPARE(m_log.boxes[0].text, QStringLiteral("The Picture is ReadOnly!"));
        QCOMPARE(m_log.boxes[0].icon, Messages::Icon::None);
        QCOMPARE(readBytes(path), QByteArray("picture"));
        QCOMPARE(m_state.PictureList, QStringList{other});
        QCOMPARE(m_state.PictureCount, 1);
    }

    void deleteRefusedForPermissionSaysReadOnly()
    {
        const QString folder = m_folder + "/locked";
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/keep.jpg";
        QVERIFY(writeBytes(path, "picture"));
        m_state.setPictures({path, m_folder + "/other.jpg"});
        {
            const FolderLock lock(folder);
            if (!lock.locked)
                QSKIP("the folder cannot be locked against removing files here");
            const DeleteResult r = DeletePicture(m_state, m_log);
            QCOMPARE(r.outcome, DeleteResult::Outcome::Deleted);
        }
        QCOMPARE(m_log.boxes.size(), 1);
        QCOMPARE(m_log.boxes[0].text, QStringLiteral("The Picture is ReadOnly!"));
        QCOMPARE(m_log.boxes[0].icon, Messages::Icon::None);
        // The command goes on: the entry leaves the list, the file stays.
        QCOMPARE(readBytes(path), QByteArray("picture"));
        QCOMPARE(m_state.PictureList, QStringList{m_folder + "/other.jpg"});
        QCOMPARE(m_state.PictureCount, 1);
    }

private:
    // Makes the folder refuse the removal of its files: no write permission,
    // or, for root whom permissions do not stop, the immutable flag.
    struct FolderLock {
        // A non-root user loses write permission on the folder (0555), so no entry can be removed.
        // For root, the flags are read and the immutable flag is added; locked stays false if any
        // step fails, for example on a file system without these flags.
        explicit FolderLock(const QString& folder) : path(QFile::encodeName(folder))
        {
            if (::geteuid() != 0) {
                locked = ::chmod(path.constData(), 0555) == 0;
                return;
            }
            const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            // The comma expression adds the flag only after the read succeeded. Its value is
            // whether setting the flags succeeded.
            locked = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
                && (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
            if (fd >= 0)
                ::close(fd);
        }
        // Runs whether or not locking worked. A non-root user gets mode 0755 back, and for root
        // the immutable flag is cleared.
        ~FolderLock()
        {
            if (::geteuid() != 0) {
                ::chmod(path.constData(), 0755);
                return;
            }
            const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0)
                ::close(fd);
        }
        // The encoded path, kept for both the lock and the unlock.
        QByteArray path;
        bool locked = false;
    };

    // On Linux this follows XDG_DATA_HOME, as set by main() or by a test.
    static QString dataHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }

    QTemporaryDir m_cwd;
    // Replaced in init() for every test and row.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
    AppState m_state;
    BoxLog m_log;
};

int main(int argc, char** argv)
{
    // The trash lives under the data folder: give the test its own home and a
    // data folder that does not exist yet, before anything asks for them.
    QTemporaryDir home;
    // Without a temporary home the run ends with status 1 before any test.
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toUtf8());
    // The share folder is not created here. initTestCase checks that it does not exist yet, so
    // making the trash is left to the delete code.
    qputenv("XDG_DATA_HOME", QString(home.path() + "/share").toUtf8());
    QCoreApplication app(argc, argv);
    TestRename test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_rename.moc"
