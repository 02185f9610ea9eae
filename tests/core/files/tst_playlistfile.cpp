/*
 * Tests reading and writing play-list files: UTF-8 text with a CRLF after every line, with a
 * reader that accepts other line ends and encodings. They also test saving the last pictures and
 * named play lists under the program folder, answers to the overwrite question, and reports when
 * writing fails. Each test gets a new temporary folder from init, so no files carry over.
 * RecordingMessages stands between the save functions and the user: it collects the texts shown
 * and supplies queued answers.
 */
#include "core/AppPaths.h"
#include "core/Messages.h"
#include "core/files/PlayListFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as "<missing>", never as empty, so a missing file cannot
    // pass a check that expects an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestPlayListFile : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before every test function. Replacing the pointer deletes the previous
    // folder and its contents.
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
    }

    void writeEndsEveryLineWithCrLfInUtf8()
    {
        const QString path = m_dir->filePath("list.lst");
        QVERIFY(PlayListFile::write(path, {"/p/a.jpg", QString::fromUtf8("/p/caf\xc3\xa9 1.jpg")}));
        QCOMPARE(readBytes(path), QByteArray("/p/a.jpg\r\n/p/caf\xc3\xa9 1.jpg\r\n"));

        // Writing an empty list truncates the file to zero bytes rather than leaving the old
        // lines.
        QVERIFY(PlayListFile::write(path, {}));
        QCOMPARE(readBytes(path), QByteArray());
    }

    void read_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("lastPictures");

        const QStringList ab{"/p/a.jpg", "/p/b.jpg"};
        QTest::newRow("crlf") << QByteArray("/p/a.jpg\r\n/p/b.jpg\r\n") << ab << ab;
        QTest::newRow("lf only, no final end") << QByteArray("/p/a.jpg\n/p/b.jpg") << ab << ab;
        // Empty lines and lines of spaces alone are dropped, wherever they appear.
        QTest::newRow("blank lines") << QByteArray("\r\n/p/a.jpg\r\n\r\n  \r\n\n/p/b.jpg\r\n\r\n") << ab << ab;
        // read returns all three lines, but readLastPictures keeps only "/p/a.jpg", so the
        // last-pictures list is filtered beyond what read does.
        QTest::newRow("short and relative lines")
            << QByteArray("C:\\a.jpg\r\n/p/a.jpg\r\nrel/x.jpg\r\n")
            << QStringList{"C:\\a.jpg", "/p/a.jpg", "rel/x.jpg"} << QStringList{"/p/a.jpg"};
        const QStringList cafe{QString::fromUtf8("/p/caf\xc3\xa9.jpg"), QString::fromUtf8("/p/\xe2\x82\xac.jpg")};
        QTest::newRow("utf-8") << QByteArray("/p/caf\xc3\xa9.jpg\r\n/p/\xe2\x82\xac.jpg\r\n") << cafe << cafe;
        // Bytes that are not valid UTF-8 are read as windows-1252, so this row yields the same two
        // names as the UTF-8 row.
        QTest::newRow("windows-1252") << QByteArray("/p/caf\xe9.jpg\r\n/p/\x80.jpg\r\n") << cafe << cafe;
        QTest::newRow("utf-8 byte order mark") << QByteArray("\xef\xbb\xbf/p/a.jpg\r\n/p/b.jpg") << ab << ab;
        // The line holding a zero byte is missing from the expected lines. The other undecodable
        // line comes back one character per byte, and readLastPictures keeps only the plain path.
        QTest::newRow("garbage bytes")
            << (QByteArray("\xff\xfe/p/a") + '\0' + QByteArray("b\r\n\xff\x81\r\n/p/ok.jpg\r\n"))
            << QStringList{QString::fromUtf8("\xc3\xbf\xc2\x81"), "/p/ok.jpg"} << QStringList{"/p/ok.jpg"};
    }

    void read()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, lastPictures);
        const QString path = m_dir->filePath("LastPictures.lst");
        writeBytes(path, bytes);
        QCOMPARE(PlayListFile::read(path), lines);
        QCOMPARE(PlayListFile::readLastPictures(path), lastPictures);
    }

    void missingFileGivesEmptyListAndCreatesNothing()
    {
        // The path points into a folder that does not exist. Reading must create neither the
        // folder nor the file.
        const QString path = m_dir->filePath("PlayList/LastPictures.lst");
        QVERIFY(PlayListFile::readLastPictures(path).isEmpty());
        QVERIFY(PlayListFile::read(path).isEmpty());
        QVERIFY(!QFileInfo::exists(m_dir->filePath("PlayList")));
        // Reading a folder instead of a file gives an empty list, not an error.
        QVERIFY(PlayListFile::read(m_dir->path()).isEmpty());  // a folder, not a list
    }

    void saveLastPicturesCreatesFolderAndReplacesFile()
    {
        // The program folder "prog" does not exist yet, so SaveLastPictures must create it and its
        // PlayList subfolder.
        const AppPaths paths = AppPaths::underFolder(m_dir->filePath("prog"));
        RecordingMessages messages;
        QVERIFY(SaveLastPictures({"/p/a.jpg", "/p/b.jpg"}, paths, messages));
        QCOMPARE(paths.lastPicturesFile(), m_dir->filePath("prog/PlayList/LastPictures.lst"));
        QCOMPARE(readBytes(paths.lastPicturesFile()), QByteArray("/p/a.jpg\r\n/p/b.jpg\r\n"));

        QVERIFY(SaveLastPictures({}, paths, messages));
        QCOMPARE(readBytes(paths.lastPicturesFile()), QByteArray());
        QCOMPARE(messages.count(), 0);
    }

    // A plain file sits where the PlayList folder should be, so the folder cannot be made. The
    // save returns false with a message and leaves that file untouched.
    void saveLastPicturesReportsFailure()
    {
        const AppPaths paths = AppPaths::underFolder(m_dir->filePath("prog"));
        QVERIFY(QDir().mkpath(paths.programFolder()));
        writeBytes(paths.playListFolder(), "not a folder");
        RecordingMessages messages;
        QVERIFY(!SaveLastPictures({"/p/a.jpg"}, paths, messages));
        QVERIFY(messages.last().startsWith("The last pictures could not be saved to "));
        QCOMPARE(readBytes(paths.playListFolder()), QByteArray("not a folder"));
    }

    // ".lst" is always appended, even to a name that already ends in it. Leading and trailing
    // spaces are kept as typed.
    void savePlayListAppendsLst_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain") << "Trip" << "Trip.lst";
        QTest::newRow("already .lst") << "trip.lst" << "trip.lst.lst";
        QTest::newRow("spaces kept") << " Summer 2024 " << " Summer 2024 .lst";
    }

    void savePlayListAppendsLst()
    {
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        const AppPaths paths = AppPaths::underFolder(m_dir->filePath("prog"));
        RecordingMessages messages;
        QCOMPARE(savePlayList(name, {"/p/a.jpg"}, paths, messages), SavePlayListResult::Saved);
        QCOMPARE(readBytes(paths.playListFolder() + "/" + fileName), QByteArray("/p/a.jpg\r\n"));
        QCOMPARE(messages.count(), 0);
    }

    // The queued answer is the reply to the overwrite question. "Yes" replaces the old content,
    // and "No" leaves it and reports Declined.
    void savePlayListAsksBeforeOverwrite_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("yes") << int(Messages::Answer::Yes) << int(SavePlayListResult::Saved)
                             << QByteArray("/p/new.jpg\r\n");
        QTest::newRow("no") << int(Messages::Answer::No) << int(SavePlayListResult::Declined)
                            << QByteArray("old");
    }

    void savePlayListAsksBeforeOverwrite()
    {
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(QByteArray, content);
        const AppPaths paths = AppPaths::underFolder(m_dir->filePath("prog"));
        QVERIFY(QDir().mkpath(paths.playListFolder()));
        writeBytes(paths.playListFolder() + "/Trip.lst", "old");
        RecordingMessages messages;
        messages.queueAnswer(Messages::Answer(answer));
        QCOMPARE(int(savePlayList("Trip", {"/p/new.jpg"}, paths, messages)), result);
        QCOMPARE(messages.texts(), QStringList{"The file Trip.lst already exists! Overwrite File?"});
        QCOMPARE(readBytes(paths.playListFolder() + "/Trip.lst"), content);
    }

    // An empty name counts as a cancel, and nothing is created, not even the PlayList folder.
    void savePlayListEmptyNameWritesNothing()
    {
        const AppPaths paths = AppPaths::underFolder(m_dir->filePath("prog"));
        RecordingMessages messages;
        QCOMPARE(savePlayList(QString(), {"/p/a.jpg"}, paths, messages), SavePlayListResult::Cancelled);
        QVERIFY(!QFileInfo::exists(paths.playListFolder()));
    }

    // The slash makes the name point into a subfolder that savePlayList does not create. The
    // result is Failed, with one message naming the file, the reason after it.
    void savePlayListReportsWriteFailure()
    {
        const AppPaths paths = AppPaths::underFolder(m_dir->filePath("prog"));
        RecordingMessages messages;
        QCOMPARE(savePlayList("no such folder/x", {"/p/a.jpg"}, paths, messages),
                 SavePlayListResult::Failed);
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().startsWith("The play list no such folder/x.lst could not be saved: "),
                 qPrintable(messages.last()));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestPlayListFile)
#include "tst_playlistfile.moc"
