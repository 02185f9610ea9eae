/*
 * Tests CheckDir and GetSpecialFolderPath inside a fresh temporary folder that init makes before
 * every test. Each CheckDir test passes a RecordingMessages sink and checks both the returned flag
 * and what was reported. Success and ordinary failures report nothing, while a name the file
 * system refuses gives exactly one message. After each call, tree() lists what now exists on disk,
 * so a test sees which levels were created and which were left behind. The special-folder test
 * points HOME and XDG_CONFIG_HOME into the temporary folder, so the user's real settings play no
 * part.
 */
#include "core/Folders.h"
#include "core/Messages.h"

#include <QtTest>

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

// CheckDir creates every missing level of a folder path; GetSpecialFolderPath
// gives the user's picture and desktop folders.
class TestFolders : public QObject {
    Q_OBJECT

private slots:
    void init();
    void emptyPathDoesNothing();
    void existingFolderCreatesNothing();
    void createsMissingLevels_data();
    void createsMissingLevels();
    void refusedName_data();
    void refusedName();
    void otherFailuresAreSilent_data();
    void otherFailuresAreSilent();
    void specialFolders_data();
    void specialFolders();

private:
    QStringList tree() const;
    void makeFile(const QString& path);

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before every test function and before every data row. It replaces the previous temporary
// folder, which is removed when its unique_ptr lets go, so each row starts from an empty tree.
void TestFolders::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Every entry under the temporary folder, relative to it.
QStringList TestFolders::tree() const
{
    QStringList entries;
    // Hidden is included so that dot-named entries would also be listed. The list is sorted
    // because the iterator's order is not fixed.
    QDirIterator it(m_dir->path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(m_dir->path()).relativeFilePath(it.next()));
    entries.sort();
    return entries;
}

// A failing QVERIFY in a helper returns only from the helper; QTest has still recorded the failure
// for the calling test.
void TestFolders::makeFile(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

void TestFolders::emptyPathDoesNothing()
{
    RecordingMessages messages;
    // An empty path counts as a failure but is not reported as an error.
    QVERIFY(!CheckDir(QString(), messages));
    QCOMPARE(messages.count(), 0);
}

void TestFolders::existingFolderCreatesNothing()
{
    QVERIFY(QDir(m_dir->path()).mkpath("A/B"));
    const QStringList before = tree();
    RecordingMessages messages;
    // Both the bare path and one with a trailing separator must count as already existing, with no
    // levels added.
    QVERIFY(CheckDir(m_dir->filePath("A"), messages));
    QVERIFY(CheckDir(m_dir->filePath("A/B/"), messages));
    QCOMPARE(tree(), before);
    QCOMPARE(messages.count(), 0);
}

void TestFolders::createsMissingLevels_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QStringList>("expected");

    const QStringList abc{"A", "A/B", "A/B/C"};
    QTest::newRow("two missing levels") << "A/B/C" << abc;
    QTest::newRow("trailing separator") << "A/B/C/" << abc;
    // The empty component between the two separators must not become a level of its own.
    QTest::newRow("doubled separator") << "A//B/C" << abc;
    QTest::newRow("blanks and non-ASCII") << "A/Neue Bilder ä" << QStringList{"A", "A/Neue Bilder ä"};
    // 255 bytes is the usual limit for one name on Linux file systems, so this is the longest name
    // that must still succeed.
    QTest::newRow("component of 255 bytes") << "A/" + QString(255, 'n')
                                            << QStringList{"A", "A/" + QString(255, 'n')};
}

void TestFolders::createsMissingLevels()
{
    QFETCH(QString, relative);
    QFETCH(QStringList, expected);
    // A is made beforehand, so each row checks that an existing first level is reused and only the
    // later levels are created; the expected lists therefore include A.
    QVERIFY(QDir(m_dir->path()).mkdir("A"));

    RecordingMessages messages;
    QVERIFY(CheckDir(m_dir->path() + "/" + relative, messages));
    QCOMPARE(tree(), expected);
    QCOMPARE(messages.count(), 0);
}

void TestFolders::refusedName_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QStringList>("expected");  // levels before the refused one stay

    // The first level is created before the too-long one is refused, and the level after it is
    // never reached, so only new remains.
    QTest::newRow("component of 256 bytes") << "new/" + QString(256, 'n') + "/deeper" << QStringList{"new"};
    // 128 two-byte characters: 256 bytes on disk.
    QTest::newRow("component of 256 UTF-8 bytes") << "new/" + QString(128, QChar(0xE4)) << QStringList{"new"};
    // With a NUL in the name, nothing at all is expected to be created.
    QTest::newRow("NUL character") << QStringLiteral("new/a") + QChar(0) + "b" << QStringList();
}

void TestFolders::refusedName()
{
    QFETCH(QString, relative);
    QFETCH(QStringList, expected);
    const QString path = m_dir->path() + "/" + relative;

    RecordingMessages messages;
    // The message text is compared exactly, full path included, so any change to its wording
    // breaks this test.
    QVERIFY(!CheckDir(path, messages));
    QCOMPARE(messages.texts(),
             QStringList{"CheckDir Err = 52 Error - Bad file name or number- Invalid Directory " + path});
    QCOMPARE(tree(), expected);
}

void TestFolders::otherFailuresAreSilent_data()
{
    QTest::addColumn<QString>("relative");
    // A regular file where a folder should be (the tests may run as root,
    // which ignores permission bits, so a file is the reliable obstacle).
    QTest::newRow("file in the way of a parent") << "file.txt/sub/deeper";
    // CheckDir fails here only through its return value. The tree check below confirms that the
    // file was not replaced and that no folders appeared.
    QTest::newRow("file in the way of the last level") << "file.txt";
}

void TestFolders::otherFailuresAreSilent()
{
    QFETCH(QString, relative);
    makeFile(m_dir->filePath("file.txt"));

    RecordingMessages messages;
    QVERIFY(!CheckDir(m_dir->path() + "/" + relative, messages));
    QCOMPARE(messages.count(), 0);
    QCOMPARE(tree(), QStringList{"file.txt"});
}

void TestFolders::specialFolders_data()
{
    QTest::addColumn<QByteArray>("userDirs");  // contents of user-dirs.dirs, none when empty
    QTest::addColumn<QString>("pictures");     // relative to HOME
    QTest::addColumn<QString>("desktop");

    QTest::newRow("defaults") << QByteArray() << "Pictures" << "Desktop";
    QTest::newRow("user folders")
        << QByteArray("XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n")
        << "Bilder" << "Schreibtisch";
}

void TestFolders::specialFolders()
{
    QFETCH(QByteArray, userDirs);
    QFETCH(QString, pictures);
    QFETCH(QString, desktop);

    const QString home = m_dir->filePath("home");
    const QString config = m_dir->filePath("config");
    QVERIFY(QDir().mkpath(home));
    QVERIFY(QDir().mkpath(config));
    // With no user-dirs.dirs file, the defaults row expects Pictures and Desktop under HOME.
    if (!userDirs.isEmpty()) {
        QFile file(config + "/user-dirs.dirs");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(userDirs);
    }
    // qputenv changes the environment for the whole process; each row sets both variables again
    // before reading, so the rows do not depend on each other.
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));

    // $HOME inside user-dirs.dirs must be expanded to the redirected home, giving home/Bilder for
    // the second row.
    QCOMPARE(GetSpecialFolderPath(SpecialFolder::MyPictures), home + "/" + pictures);
    QCOMPARE(GetSpecialFolderPath(SpecialFolder::Desktop), home + "/" + desktop);
}

QTEST_GUILESS_MAIN(TestFolders)
#include "tst_folders.moc"
