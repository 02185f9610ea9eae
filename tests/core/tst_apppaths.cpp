/*
 * Tests AppPaths, which works out the program folder, the settings file and other program files,
 * either from LUMIVO_HOME, from per-user XDG folders, or under a given folder. init points HOME
 * and the XDG variables into a fresh temporary folder before each test, and cleanup removes
 * LUMIVO_HOME afterwards. As a result, no test sees the real user's folders or a variable set by
 * an earlier test.
 */
#include "core/AppPaths.h"

#include <QtTest>

#include <QTemporaryDir>

// Where the program folder, the settings file and the installed data are.
class TestAppPaths : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void lumivoHomeHoldsEverything();
    void perUserFolders();
    void filesOfTheProgramFolder();
    void installedDataFolderExists();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAppPaths::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Set before each test so fromEnvironment resolves into the temporary folder.
    qputenv("HOME", QFile::encodeName(m_dir->filePath("home")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath("data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath("config")));
}

void TestAppPaths::cleanup()
{
    qunsetenv("LUMIVO_HOME");
}

void TestAppPaths::lumivoHomeHoldsEverything()
{
    // With LUMIVO_HOME set, the settings file sits directly in that folder.
    qputenv("LUMIVO_HOME", QFile::encodeName(m_dir->filePath("portable")));
    const AppPaths paths = AppPaths::fromEnvironment();
    QCOMPARE(paths.programFolder(), m_dir->filePath("portable"));
    QCOMPARE(paths.settingsFile(), m_dir->filePath("portable/Lumivo.conf"));
}

void TestAppPaths::perUserFolders()
{
    qunsetenv("LUMIVO_HOME");
    const AppPaths paths = AppPaths::fromEnvironment();
    // Without it, the program folder lies under XDG_DATA_HOME and the settings under
    // XDG_CONFIG_HOME, each in a Lumivo subfolder.
    QCOMPARE(paths.programFolder(), m_dir->filePath("data/Lumivo"));
    QCOMPARE(paths.settingsFile(), m_dir->filePath("config/Lumivo/Lumivo.conf"));
    // Working out the paths creates nothing.
    QVERIFY(!QFileInfo::exists(paths.programFolder()));
}

void TestAppPaths::filesOfTheProgramFolder()
{
    // The given path has a .. step and a trailing slash; both are removed, so p/../prog/ becomes
    // prog.
    const AppPaths paths = AppPaths::underFolder(m_dir->path() + "/p/../prog/");
    const QString root = m_dir->filePath("prog");
    QCOMPARE(paths.programFolder(), root);
    QCOMPARE(paths.settingsFile(), root + "/Lumivo.conf");
    QCOMPARE(paths.iniFile(), root + "/LMV.INI");
    QCOMPARE(paths.playListFolder(), root + "/PlayList");
    QCOMPARE(paths.imagesFolder(), root + "/images");
    QCOMPARE(paths.lastPicturesFile(), root + "/PlayList/LastPictures.lst");
    QCOMPARE(paths.programFile("Buttons.bmp"), root + "/Buttons.bmp");
    // dataFolder is the installed data folder, not one under the given folder.
    QCOMPARE(paths.dataFolder(), AppPaths::installedDataFolder());
}

void TestAppPaths::installedDataFolderExists()
{
    // From the build folder this is the source tree's data (or an installed copy).
    const QString data = AppPaths::installedDataFolder();
    QVERIFY(!data.isEmpty());
    QVERIFY2(QFileInfo(data).isDir(), qPrintable(data));
}

QTEST_GUILESS_MAIN(TestAppPaths)
#include "tst_apppaths.moc"
