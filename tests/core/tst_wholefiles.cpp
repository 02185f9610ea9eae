// Every file the program writes is written whole or not at all, and a
// symbolic link of its name is followed: the file it points to gets the new
// content, and the link stays.

#include "core/AppPaths.h"
#include "core/files/EmailCopyLedger.h"
#include "core/settings/IniFile.h"
#include "core/Messages.h"
#include "core/files/PlayListFile.h"
#include "core/settings/SettingsStore.h"
#include "support/FileSizeLimit.h"
#include "support/TestPictures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {

// One value per file writer under test; the data rows carry it as an int and each test casts it
// back.
enum Writer { Ini, PlayList, LastPictures, Ledger, Settings };

// This is 414 characters, so every writer's new content is larger than the 100-byte limit in
// fullDiskKeepsTheOldFile, while every old content in the rows fits under it.
const QString kLong = QStringLiteral("/pictures/") + QString(400, QLatin1Char('x')) + QStringLiteral(".jpg");

} // namespace

class TestWholeFiles : public QObject {
    Q_OBJECT

private slots:
    void init();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void writeProtectedFileIsKept_data();
    void writeProtectedFileIsKept();
    void linkedFileIsWritten_data();
    void linkedFileIsWritten();

private:
    // The file each writer writes, with some old content in it.
    QString fileOf(Writer writer) const;
    // Writes kLong through the program's own writer; true when it says so.
    bool write(Writer writer);
    QStringList folderEntries(const QString& file) const
    {
        return QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    // A placeholder until init() replaces it, before each test row, with paths under that row's
    // temporary folder.
    AppPaths m_paths = AppPaths::underFolder(QString());
    // Cleared in init() so that a row's message count covers only its own write.
    RecordingMessages m_messages;
};

void TestWholeFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_paths = AppPaths::underFolder(m_dir->filePath(QStringLiteral("program")));
    // The play list file goes inside this folder, so the folder is made before any row writes
    // there.
    QVERIFY(QDir().mkpath(m_paths.playListFolder()));
    m_messages.clear();
}

QString TestWholeFiles::fileOf(Writer writer) const
{
    switch (writer) {
    case Ini: return m_paths.iniFile();
    case PlayList: return m_paths.playListFolder() + QStringLiteral("/trip.lst");
    case LastPictures: return m_paths.lastPicturesFile();
    // The ledger names its own file, so the test asks it for the path instead of building one.
    case Ledger: return EmailCopyLedger::forProgram(m_paths).file();
    case Settings: return m_paths.settingsFile();
    }
    return {};
}

// Each case returns what the writer itself reports, except Settings, where success is judged by
// reading the value back through the same store.
bool TestWholeFiles::write(Writer writer)
{
    switch (writer) {
    case Ini: return IniFile(fileOf(Ini)).PutIni(QStringLiteral("ButtonPath1"), kLong, QStringLiteral("Buttons"));
    case PlayList: return PlayListFile::write(fileOf(PlayList), {kLong});
    case LastPictures: return SaveLastPictures({kLong}, m_paths, m_messages);
    case Ledger: return EmailCopyLedger::forProgram(m_paths).record(kLong);
    case Settings: {
        SettingsStore settings(fileOf(Settings));
        settings.setText(QStringLiteral("WebDirectory"), kLong);
        return settings.text(QStringLiteral("WebDirectory")) == kLong;
    }
    }
    return false;
}

// Each row pairs a writer with old content in that file's own format, kept short enough to fit
// under the size limit.
void TestWholeFiles::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<int>("writer");
    QTest::addColumn<QByteArray>("old");
    QTest::newRow("LMV.INI") << int(Ini) << QByteArray("[Buttons]\r\nNumButtons=1\r\n");
    QTest::newRow("play list") << int(PlayList) << QByteArray("/p/a.jpg\r\n");
    QTest::newRow("last pictures") << int(LastPictures) << QByteArray("/p/a.jpg\r\n");
    QTest::newRow("e-mail copy ledger") << int(Ledger) << QByteArray("/p/aEM.jpg\r\n");
    QTest::newRow("settings") << int(Settings) << QByteArray("[Software]\nLumivo\\JQuality=90\n");
}

void TestWholeFiles::fullDiskKeepsTheOldFile()
{
    QFETCH(int, writer);
    QFETCH(QByteArray, old);
    const QString file = fileOf(Writer(writer));
    QVERIFY(TestPictures::writeFile(file, old));
    // Taken before the write so that a temporary file left beside the target would show up as a
    // changed listing.
    const QStringList before = folderEntries(file);
    bool written = true;
    {
        const FileSizeLimit full(100);   // room for the old content, not for the new
        // The limit holds only in this block, so the reads that check the result run without it.
        written = write(Writer(writer));
    }
    QVERIFY(!written);
    QCOMPARE(TestPictures::readFile(file), old);
    QCOMPARE(folderEntries(file), before);   // no temporary file left behind
    // The last-pictures writer takes the message sink, so its report is checked: exactly one
    // message.
    if (writer == LastPictures) {
        // The message names the file and the system's reason.
        QCOMPARE(m_messages.count(), 1);
        QVERIFY2(m_messages.last().contains(file), qPrintable(m_messages.last()));
        // EFBIG is the error for writing past the file size limit; its text comes from strerror in
        // the local encoding.
        QVERIFY2(m_messages.last().contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
                 qPrintable(m_messages.last()));
    }
}

void TestWholeFiles::writeProtectedFileIsKept_data()
{
    // Uses the same writers and old contents as the full-disk rows.
    fullDiskKeepsTheOldFile_data();
}

void TestWholeFiles::writeProtectedFileIsKept()
{
    QFETCH(int, writer);
    QFETCH(QByteArray, old);
    const QString file = fileOf(Writer(writer));
    QVERIFY(TestPictures::writeFile(file, old));
    // No write permission bit: protected from root as well.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QStringList before = folderEntries(file);

    // The write must fail and change nothing, neither the content nor the folder listing.
    QVERIFY(!write(Writer(writer)));
    QCOMPARE(TestPictures::readFile(file), old);
    QCOMPARE(folderEntries(file), before);
    if (writer == LastPictures) {
        QCOMPARE(m_messages.count(), 1);
        QVERIFY2(m_messages.last().contains(QString::fromLocal8Bit(std::strerror(EACCES))),
                 qPrintable(m_messages.last()));
    }
}

void TestWholeFiles::linkedFileIsWritten_data()
{
    QTest::addColumn<int>("writer");
    QTest::newRow("LMV.INI") << int(Ini);
    QTest::newRow("play list") << int(PlayList);
    QTest::newRow("last pictures") << int(LastPictures);
    QTest::newRow("e-mail copy ledger") << int(Ledger);
    QTest::newRow("settings") << int(Settings);
}

void TestWholeFiles::linkedFileIsWritten()
{
    QFETCH(int, writer);
    const QString file = fileOf(Writer(writer));
    // The user keeps the real file elsewhere, named by a relative link.
    const QString elsewhere = m_dir->filePath(QStringLiteral("kept/real.txt"));
    QVERIFY(QDir().mkpath(QFileInfo(elsewhere).absolutePath()));
    QVERIFY(TestPictures::writeFile(elsewhere, "[Old]\nkept=1\n"));
    // The link holds a path relative to its own folder, so the writer must resolve it from there
    // rather than from the working directory.
    const QString relative = QDir(QFileInfo(file).absolutePath()).relativeFilePath(elsewhere);
    QVERIFY(QFile::link(relative, file));
    const QStringList before = folderEntries(file);

    QVERIFY(write(Writer(writer)));
    // The name must still be a link afterwards, not a regular file put in its place.
    QVERIFY(QFileInfo(file).isSymLink());
    // symLinkTarget gives the resolved absolute path, so it is compared with the canonical path of
    // the real file.
    QCOMPARE(QFileInfo(file).symLinkTarget(), QFileInfo(elsewhere).canonicalFilePath());
    QVERIFY(TestPictures::readFile(elsewhere).contains(kLong.toUtf8()));
    QCOMPARE(folderEntries(file), before);
    // No temporary file may be left beside the real file either; only real.txt is in its folder.
    QCOMPARE(QDir(QFileInfo(elsewhere).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("real.txt")});
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestWholeFiles)
#include "tst_wholefiles.moc"
