// Copies and moves of the current picture into a folder: complete or not at
// all, never destroying the picture.

#include "core/AppState.h"
#include "core/files/DerivedPictures.h"
#include "core/Messages.h"
#include "core/files/SafeCopy.h"
#include "support/derived_fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace derived_fixtures;

class TestDerivedCopies : public QObject {
    Q_OBJECT

private slots:
    void init();

    void copyRefused_data();
    void copyRefused();
    void copyMakesTheFolderAndKeepsTheBytes_data();
    void copyMakesTheFolderAndKeepsTheBytes();
    void copyReplacesAnExistingFile();
    void copyOntoThePictureItselfLeavesIt_data();
    void copyOntoThePictureItselfLeavesIt();
    void failedCopyLeavesNothingBehind_data();
    void failedCopyLeavesNothingBehind();
    void copyFailingMidwayKeepsTheOldFile();
    void copyReplacesALinkNotItsTarget();

private:
    // Lists every entry of a folder, hidden ones included, sorted by name, so a leftover temporary
    // file would show up in the compares.
    QStringList entries(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_picture;    // pics/holiday.2004.jpg
    QByteArray m_bytes;   // its content
    AppState m_state;
    RecordingMessages m_messages;
};

// m_bytes keeps the written JPEG, so later reads can show the picture was not changed.
void TestDerivedCopies::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_dir->path()).mkdir("pics"));
    m_picture = m_dir->filePath("pics/holiday.2004.jpg");
    m_bytes = jpegBytes(twoColourPicture(320, 240));
    QVERIFY(writeFile(m_picture, m_bytes));
    m_state = AppState();
    m_state.setPictures({m_picture});
    m_state.PrintDirectory = m_dir->filePath("print");
    m_messages.clear();
}

// The rows are: no print folder; neither a print folder nor pictures, where the print folder
// message is expected, so that check must come first; and no pictures.
void TestDerivedCopies::copyRefused_data()
{
    QTest::addColumn<bool>("printFolderSet");
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<QString>("message");
    QTest::newRow("no print folder") << false << true << QString::fromLatin1(kNoPrintFolderMessage);
    QTest::newRow("print folder tested first") << false << false << QString::fromLatin1(kNoPrintFolderMessage);
    QTest::newRow("no pictures") << true << false << QString::fromLatin1(kNoPicturesMessage);
}

void TestDerivedCopies::copyRefused()
{
    QFETCH(bool, printFolderSet);
    QFETCH(bool, pictures);
    QFETCH(QString, message);
    if (!printFolderSet)
        m_state.PrintDirectory.clear();
    if (!pictures)
        m_state.setPictures({});
    int busyCalls = 0;
    // The first callback counts its calls; a refused copy must not call it at all.
    DerivedPictures derived(m_state, m_messages, {[&] { ++busyCalls; }, {}});
    const QString folder = m_dir->filePath("out");
    QVERIFY(!derived.CopyPictureTo(m_picture, folder).ok);
    QCOMPARE(m_messages.texts(), QStringList({message}));
    QCOMPARE(busyCalls, 0);
    // A refused copy must not create the target folder.
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(readFile(m_picture), m_bytes);
}

void TestDerivedCopies::copyMakesTheFolderAndKeepsTheBytes_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("nested, created") << "out/a/b";
    // A trailing separator must not change the result: outcome.path is compared against the
    // cleaned folder path plus the file name.
    QTest::newRow("trailing separator") << "out/c/";
}

void TestDerivedCopies::copyMakesTheFolderAndKeepsTheBytes()
{
    QFETCH(QString, folder);
    const QString target = m_dir->filePath(folder);
    int busyCalls = 0;
    DerivedPictures derived(m_state, m_messages, {[&] { ++busyCalls; }, {}});
    const CopyOutcome outcome = derived.CopyPictureTo(m_picture, target);
    QVERIFY(outcome.ok);
    QVERIFY(!outcome.sameFile);
    QCOMPARE(busyCalls, 1);
    QCOMPARE(outcome.path, QDir::cleanPath(target) + "/holiday.2004.jpg");
    QCOMPARE(readFile(outcome.path), m_bytes);
    QCOMPARE(entries(target), QStringList{"holiday.2004.jpg"});
    // The copy must keep the picture's modification time.
    QCOMPARE(QFileInfo(outcome.path).lastModified(), QFileInfo(m_picture).lastModified());
    QCOMPARE(m_messages.count(), 0);
}

void TestDerivedCopies::copyReplacesAnExistingFile()
{
    const QString folder = m_dir->filePath("print");
    QVERIFY(QDir().mkpath(folder));
    // The existing file is larger than the picture, so comparing the whole content afterwards
    // shows that no tail of the old file is left.
    QVERIFY(writeFile(folder + "/holiday.2004.jpg", QByteArray(100000, 'o')));
    DerivedPictures derived(m_state, m_messages);
    QVERIFY(derived.CopyPictureTo(m_picture, folder).ok);
    QCOMPARE(readFile(folder + "/holiday.2004.jpg"), m_bytes);
    QCOMPARE(entries(folder), QStringList{"holiday.2004.jpg"});
    QCOMPARE(m_messages.count(), 0);
}

void TestDerivedCopies::copyOntoThePictureItselfLeavesIt_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("its own folder") << "pics";
    QTest::newRow("its folder with a separator") << "pics/";
    // These are three spellings of the picture's own folder. The link is made in every row, but
    // only the last row goes through it.
    QTest::newRow("through a link to its folder") << "linked";
}

void TestDerivedCopies::copyOntoThePictureItselfLeavesIt()
{
    QFETCH(QString, folder);
    QVERIFY(QFile::link(m_dir->filePath("pics"), m_dir->filePath("linked")));
    const QDateTime modified = QFileInfo(m_picture).lastModified();
    DerivedPictures derived(m_state, m_messages);
    const CopyOutcome outcome = derived.CopyPictureTo(m_picture, m_dir->filePath(folder));
    QVERIFY(outcome.ok);
    // sameFile reports that the target is the picture itself; ok is still true, and the picture,
    // its time and its folder stay unchanged.
    QVERIFY(outcome.sameFile);
    QCOMPARE(readFile(m_picture), m_bytes);
    QCOMPARE(QFileInfo(m_picture).lastModified(), modified);
    QCOMPARE(entries(m_dir->filePath("pics")), QStringList{"holiday.2004.jpg"});
    QCOMPARE(m_messages.count(), 0);
}

void TestDerivedCopies::failedCopyLeavesNothingBehind_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("blocker");  // what makes the copy fail
    // A folder holding a folder of the picture's name: nothing can replace it.
    QTest::newRow("target name is a folder") << "out" << "out/holiday.2004.jpg/keep";
    // A file where a folder level should be: the folder cannot be made.
    QTest::newRow("folder under a file") << "out/file/sub" << "out/file";
}

void TestDerivedCopies::failedCopyLeavesNothingBehind()
{
    QFETCH(QString, folder);
    QFETCH(QString, blocker);
    const QString block = m_dir->filePath(blocker);
    // The "/keep" row creates a folder path; the other row creates the parent folder and writes a
    // file where the folder level should be.
    if (blocker.endsWith("/keep"))
        QVERIFY(QDir().mkpath(block));
    else
        QVERIFY(QDir().mkpath(QFileInfo(block).path()) && writeFile(block, "x"));
    // The contents of out are taken before the copy and compared afterwards, to show that no
    // temporary or partial file is left.
    const QStringList before = entries(m_dir->filePath("out"));

    DerivedPictures derived(m_state, m_messages);
    const CopyOutcome outcome = derived.CopyPictureTo(m_picture, m_dir->filePath(folder));
    QVERIFY(!outcome.ok);
    QVERIFY(outcome.path.isEmpty());
    // A failed copy reports exactly one message.
    QCOMPARE(m_messages.count(), 1);
    QCOMPARE(entries(m_dir->filePath("out")), before);
    QVERIFY(QFileInfo::exists(block));
    QCOMPARE(readFile(m_picture), m_bytes);
}

void TestDerivedCopies::copyFailingMidwayKeepsTheOldFile()
{
    // /proc/self/mem opens, but reading at its start fails: the failure comes
    // after the temporary file of the copy has been made.
    QFile memory("/proc/self/mem");
    // The test is skipped where this file cannot be opened.
    if (!memory.open(QIODevice::ReadOnly))
        QSKIP("/proc/self/mem cannot be opened here");
    memory.close();
    const QString target = m_dir->filePath("out/mem");
    QVERIFY(QDir().mkpath(m_dir->filePath("out")));
    QVERIFY(writeFile(target, "the old copy"));
    // copyFileSafely is called directly here, not through DerivedPictures.
    const FileCopyResult result = copyFileSafely(memory.fileName(), target);
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(readFile(target), QByteArray("the old copy"));
    // Only the old file remains: the temporary file made before the failure is gone.
    QCOMPARE(entries(m_dir->filePath("out")), QStringList{"mem"});
}

void TestDerivedCopies::copyReplacesALinkNotItsTarget()
{
    // A link of the picture's name in the folder, to the picture itself and
    // to another file: both are replaced by the copy, their targets stay.
    const QString folder = m_dir->filePath("out");
    QVERIFY(QDir().mkpath(folder));
    const QString other = m_dir->filePath("other.jpg");
    QVERIFY(writeFile(other, "another picture"));
    DerivedPictures derived(m_state, m_messages);
    // The first round links to the picture itself; sameFile must still be false, because the copy
    // replaces the link, not the picture.
    for (const QString& pointee : {m_picture, other}) {
        const QString target = folder + "/holiday.2004.jpg";
        // The previous round's file is removed so the new link can be made.
        QFile::remove(target);
        QVERIFY(QFile::link(pointee, target));
        const CopyOutcome outcome = derived.CopyPictureTo(m_picture, folder);
        QVERIFY(outcome.ok);
        QVERIFY(!outcome.sameFile);
        // After the copy, the target is a regular file holding the picture's bytes.
        QVERIFY(!QFileInfo(target).isSymLink());
        QCOMPARE(readFile(target), m_bytes);
    }
    // Neither link target was written through.
    QCOMPARE(readFile(m_picture), m_bytes);
    QCOMPARE(readFile(other), QByteArray("another picture"));
    QCOMPARE(m_messages.count(), 0);
}

QTEST_GUILESS_MAIN(TestDerivedCopies)
#include "tst_derivedcopies.moc"
