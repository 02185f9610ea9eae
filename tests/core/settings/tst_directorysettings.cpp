/*
 * Checks LoadDirectorySettings, which reads the folder and size settings from a SettingsStore into
 * a DirectorySettings value and the AppState, writes missing defaults back as text, and creates
 * the source, print and web folders. init points HOME and XDG_CONFIG_HOME into a new temporary
 * folder, so My Pictures resolves to home/Pictures there, and places the settings file under a
 * program folder with AppPaths::underFolder. Each test builds its own store and RecordingMessages.
 * Where storage matters, a second store on the same file shows what was written.
 */
#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/settings/DirectorySettings.h"
#include "core/Messages.h"
#include "core/settings/SettingsStore.h"

#include <QtTest>

#include <QFile>
#include <QTemporaryDir>

// The settings load: folder and size settings with their defaults, the
// defaults written back, and the source, print and web folders created.
class TestDirectorySettings : public QObject {
    Q_OBJECT

private slots:
    void init();
    void freshSettingsGetDefaults();
    void sizes_data();
    void sizes();
    void storedFoldersAreKeptAndCreated();
    void foldersCheckedInOrder();
    void unwritableSettingsFolder();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_home;
    QString m_settingsFile;
};

void TestDirectorySettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // My Pictures is $HOME/Pictures when no user folders are configured.
    m_home = m_dir->filePath("home");
    QVERIFY(QDir().mkpath(m_home));
    QVERIFY(QDir().mkpath(m_dir->filePath("config")));
    // The environment is set before any store is built, so every default folder falls under the
    // temporary home.
    qputenv("HOME", QFile::encodeName(m_home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath("config")));
    m_settingsFile = AppPaths::underFolder(m_dir->filePath("program")).settingsFile();
}

void TestDirectorySettings::freshSettingsGetDefaults()
{
    SettingsStore settings(m_settingsFile);
    AppState state;
    RecordingMessages messages;
    const DirectorySettings loaded = LoadDirectorySettings(settings, state, messages);

    // Fresh settings give EmailSize 400, HiRes 900, MedRes 600, LowRes 300 and JQuality 100, with
    // print and web folders under home/Pictures that are created.
    QCOMPARE(loaded.emailSize, 400);
    QCOMPARE(loaded.hiRes, 900);
    QCOMPARE(loaded.medRes, 600);
    QCOMPARE(loaded.lowRes, 300);
    QCOMPARE(loaded.jpegQuality, 100);
    QCOMPARE(state.PrintDirectory, m_home + "/Pictures/Print");
    QCOMPARE(state.WebDirectory, m_home + "/Pictures/Web");
    QVERIFY(QFileInfo(state.PrintDirectory).isDir());
    QVERIFY(QFileInfo(state.WebDirectory).isDir());
    QCOMPARE(messages.count(), 0);

    // Every default is stored as text, so the next run finds it.
    const SettingsStore reread(m_settingsFile);
    const QList<std::pair<QString, QString>> stored{
        {"PrintDirectory", m_home + "/Pictures/Print"}, {"WebDirectory", m_home + "/Pictures/Web"},
        {"EmailSize", "400"}, {"HiRes", "900"}, {"MedRes", "600"}, {"LowRes", "300"}, {"JQuality", "100"}};
    for (const auto& [name, value] : stored) {
        const QVariant read = reread.ReadMachineSetting(SettingsStore::kLumivoKey, name);
        // The type check makes sure the numbers were stored as strings, not as integers.
        QCOMPARE(read.typeId(), int(QMetaType::QString));
        QCOMPARE(read.toString(), value);
    }
}

void TestDirectorySettings::sizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");  // null: no value
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("storedAfter");

    QTest::newRow("EmailSize missing") << "EmailSize" << QString() << 400 << "400";
    // Zero, non-numeric text and an empty value all give the default, and the default is then
    // stored.
    QTest::newRow("HiRes 0") << "HiRes" << "0" << 900 << "900";
    QTest::newRow("MedRes 0") << "MedRes" << "0" << 600 << "600";
    QTest::newRow("LowRes not a number") << "LowRes" << "abc" << 300 << "300";
    QTest::newRow("JQuality empty") << "JQuality" << "" << 100 << "100";
    QTest::newRow("EmailSize kept") << "EmailSize" << "640" << 640 << "640";
    // A value outside its range is used as the nearest end of it; the
    // stored text stays as typed.
    QTest::newRow("JQuality above 100") << "JQuality" << "250" << 100 << "250";
    // For example, -3 is raised to 1, and 2147483648, one past the largest int, is lowered to
    // 32767.
    QTest::newRow("HiRes negative") << "HiRes" << "-3" << 1 << "-3";
    QTest::newRow("HiRes beyond int") << "HiRes" << "2147483648" << 32767 << "2147483648";
}

void TestDirectorySettings::sizes()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(int, expected);
    QFETCH(QString, storedAfter);

    SettingsStore settings(m_settingsFile);
    // A null value leaves the setting unset rather than storing an empty string.
    if (!stored.isNull())
        settings.setText(name, stored);
    AppState state;
    RecordingMessages messages;
    const DirectorySettings loaded = LoadDirectorySettings(settings, state, messages);

    // Maps each setting name to its loaded field, so one table covers all five.
    const QMap<QString, int> values{{"EmailSize", loaded.emailSize}, {"HiRes", loaded.hiRes},
                                    {"MedRes", loaded.medRes}, {"LowRes", loaded.lowRes},
                                    {"JQuality", loaded.jpegQuality}};
    QCOMPARE(values.value(name), expected);
    // A new store on the same file shows what the load wrote.
    QCOMPARE(SettingsStore(m_settingsFile).text(name), storedAfter);
}

void TestDirectorySettings::storedFoldersAreKeptAndCreated()
{
    const QString print = m_dir->filePath("out/print copies");
    // The trailing slash is kept both in the state and in storage.
    const QString web = m_dir->filePath("out/web/");
    const QString source = m_dir->filePath("camera/new");
    SettingsStore settings(m_settingsFile);
    settings.setText("PrintDirectory", print);
    settings.setText("WebDirectory", web);
    AppState state;
    state.SourceDirectory = source;
    RecordingMessages messages;
    LoadDirectorySettings(settings, state, messages);

    QCOMPARE(state.PrintDirectory, print);
    QCOMPARE(state.WebDirectory, web);
    // Stored folders are used as given, not replaced by the defaults.
    QCOMPARE(settings.text("PrintDirectory"), print);
    QCOMPARE(settings.text("WebDirectory"), web);
    for (const QString& folder : {print, web, source})
        QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
    // My Pictures was not needed, so nothing was made there.
    QVERIFY(!QFileInfo::exists(m_home + "/Pictures"));
    QCOMPARE(messages.count(), 0);
}

void TestDirectorySettings::foldersCheckedInOrder()
{
    // Names the file system refuses: each check reports its own path.
    const QString tooLong(256, 'x');
    const QString source = m_dir->filePath("s/" + tooLong);
    const QString print = m_dir->filePath("p/" + tooLong);
    const QString web = m_dir->filePath("w/" + tooLong);
    SettingsStore settings(m_settingsFile);
    settings.setText("PrintDirectory", print);
    settings.setText("WebDirectory", web);
    AppState state;
    state.SourceDirectory = source;
    RecordingMessages messages;
    LoadDirectorySettings(settings, state, messages);

    const QString prefix = "CheckDir Err = 52 Error - Bad file name or number- Invalid Directory ";
    // One message for each folder, in the order source, print, web, each with the same prefix and
    // the full path.
    QCOMPARE(messages.texts(), (QStringList{prefix + source, prefix + print, prefix + web}));
}

void TestDirectorySettings::unwritableSettingsFolder()
{
    // A regular file where the settings folder should be: nothing can be stored.
    const QString blocker = m_dir->filePath("file.txt");
    {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    // The settings folder would have to sit under a regular file, so it cannot be made.
    const QString settingsFile = AppPaths::underFolder(blocker + "/sub").settingsFile();
    SettingsStore settings(settingsFile);
    AppState state;
    RecordingMessages messages;
    const DirectorySettings loaded = LoadDirectorySettings(settings, state, messages);

    // The run goes on with the defaults; the folders are still made.
    QCOMPARE(loaded.emailSize, 400);
    QCOMPARE(loaded.jpegQuality, 100);
    QCOMPARE(state.PrintDirectory, m_home + "/Pictures/Print");
    QVERIFY(QFileInfo(state.PrintDirectory).isDir());
    // No settings file appears, and the store reads EmailSize as empty, yet no message is given.
    QVERIFY(!QFileInfo::exists(settingsFile));
    QCOMPARE(settings.text("EmailSize"), QString());
    QCOMPARE(messages.count(), 0);
}

QTEST_GUILESS_MAIN(TestDirectorySettings)
#include "tst_directorysettings.moc"
