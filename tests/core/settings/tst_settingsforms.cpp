/*
 * Checks the load, check and store rules of the directory and thumbnail settings forms, using a
 * SettingsStore in a fresh temporary file for each test function. It also checks how
 * SmtpPasswordSetting turns password store answers into messages. load fills a values struct from
 * stored text or defaults without writing anything. check returns an empty string when every
 * number is in range, or else a message naming the field. store writes each value back as text.
 * The password tests use MemoryPasswordStore and UnavailableStore; the latter keeps passwords only
 * in its own hash and reports an error on every write and remove.
 */
#include "core/settings/DirectorySettingsForm.h"
#include "core/settings/MailServerSettings.h"
#include "core/settings/PasswordStore.h"
#include "core/settings/SettingsStore.h"
#include "core/settings/SmtpPasswordSetting.h"
#include "core/settings/ThumbSettingsForm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A secret store that cannot keep anything for good, as when no keyring runs.
class UnavailableStore final : public PasswordStore {
public:
    // Only a password written through this same object is found. Any other read fails with an
    // error, as a store without a keyring would.
    ReadStatus readPassword(const QString& name, QString& password, QString& error) override
    {
        if (!m_session.contains(name)) {
            error = QStringLiteral("no keyring");
            return ReadStatus::Failed;
        }
        password = m_session.value(name);
        return ReadStatus::Found;
    }
    // Keeps the password in memory yet reports SessionOnly with an error, so callers must say it
    // lasts only for this run.
    WriteStatus writePassword(const QString& name, const QString& password, QString& error) override
    {
        m_session.insert(name, password);
        error = QStringLiteral("no keyring");
        return WriteStatus::SessionOnly;
    }
    // Drops the memory copy but still returns false with an error, since nothing lasting could be
    // removed.
    bool removePassword(const QString& name, QString& error) override
    {
        m_session.remove(name);
        error = QStringLiteral("no keyring");
        return false;
    }

private:
    // Held per object, so a second UnavailableStore sees none of these passwords.
    QHash<QString, QString> m_session;
};

} // namespace

// The rules of the settings dialogs: defaults, checks and what is stored.
class TestSettingsForms : public QObject {
    Q_OBJECT

private slots:
    void init();

    void directoryDefaults();
    void directoryLoadsStoredValues();
    void directoryViewMode_data();
    void directoryViewMode();
    void directoryStoresEveryValueAsText();
    void directoryCheck_data();
    void directoryCheck();

    void thumbDefaultsAndStore();
    void thumbCheck_data();
    void thumbCheck();

    void passwordUnchangedWithoutTyping();
    void passwordReplacedAndForgotten();
    void passwordKeptForSessionOnlyIsSaid();

private:
    QByteArray settingsBytes() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    // Recreated with m_dir in init before each test function, so each test starts with no stored
    // settings.
    std::unique_ptr<SettingsStore> m_settings;
};

void TestSettingsForms::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_settings = std::make_unique<SettingsStore>(m_dir->filePath(QStringLiteral("Lumivo.conf")));
}

QByteArray TestSettingsForms::settingsBytes() const
{
    // sync first, so values set through m_settings reach the file before its bytes are read. A
    // missing file reads as empty.
    m_settings->sync();
    QFile file(m_dir->filePath(QStringLiteral("Lumivo.conf")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestSettingsForms::directoryDefaults()
{
    // The defaults derive from the desktop path given: Print and WEB subfolders with native
    // separators, and numbers as text. printDirectorySuggested is true here and false once
    // PrintDirectory is stored.
    const DirectorySettingsValues values = DirectorySettingsForm::load(*m_settings, QStringLiteral("/home/u/Desktop"));
    QVERIFY(values.printDirectorySuggested);
    QCOMPARE(values.printDirectory, QDir::toNativeSeparators(QStringLiteral("/home/u/Desktop/Print")));
    QCOMPARE(values.webDirectory, QDir::toNativeSeparators(QStringLiteral("/home/u/Desktop/WEB")));
    QCOMPARE(values.hiRes, QStringLiteral("900"));
    QCOMPARE(values.medRes, QStringLiteral("600"));
    QCOMPARE(values.lowRes, QStringLiteral("300"));
    QCOMPARE(values.jpegQuality, QStringLiteral("95"));
    QCOMPARE(values.emailSize, QStringLiteral("250"));
    QCOMPARE(values.viewMode, int(DirectorySettingsValues::NoViewMode));
    QVERIFY(!values.sendItToMe && !values.sendZoomed && !values.saveZoomed && !values.cleanUpEmail
            && !values.copyOriginal);
    QVERIFY(values.emailFrom.isEmpty() && values.editor.isEmpty() && values.mail.smtpServer.isEmpty());
    // With nothing stored, the product web address falls back to the MailServerSettings constant.
    QCOMPARE(values.mail.productWebAddress, QLatin1String(MailServerSettings::kDefaultProductWebAddress));
    // Showing the defaults stores nothing.
    QVERIFY(settingsBytes().isEmpty());

    // An unknown desktop leaves the separator and the name.
    QCOMPARE(DirectorySettingsForm::load(*m_settings, QString()).printDirectory,
             QDir::toNativeSeparators(QStringLiteral("/Print")));
}

void TestSettingsForms::directoryLoadsStoredValues()
{
    m_settings->setText(QStringLiteral("PrintDirectory"), QStringLiteral("/p"));
    m_settings->setText(QStringLiteral("WebDirectory"), QStringLiteral("/w"));
    m_settings->setText(QStringLiteral("HiRes"), QStringLiteral("1024"));
    m_settings->setText(QStringLiteral("SendZoomed"), QStringLiteral("1"));
    m_settings->setText(QStringLiteral("CleanUpEmail"), QStringLiteral("0"));
    m_settings->setText(QStringLiteral("SmtpServer"), QStringLiteral("mail.example.org:587"));
    m_settings->setText(QStringLiteral("ProductWebAddress"), QStringLiteral("https://example.org"));
    // Stored text overrides each default. Booleans come from 1 or 0, and a stored PrintDirectory
    // clears printDirectorySuggested.
    const DirectorySettingsValues values = DirectorySettingsForm::load(*m_settings, QStringLiteral("/d"));
    QVERIFY(!values.printDirectorySuggested);
    QCOMPARE(values.printDirectory, QStringLiteral("/p"));
    QCOMPARE(values.webDirectory, QStringLiteral("/w"));
    QCOMPARE(values.hiRes, QStringLiteral("1024"));
    QVERIFY(values.sendZoomed);
    QVERIFY(!values.cleanUpEmail);
    QCOMPARE(values.mail.smtpServer, QStringLiteral("mail.example.org:587"));
    QCOMPARE(values.mail.productWebAddress, QStringLiteral("https://example.org"));
}

void TestSettingsForms::directoryViewMode_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("storedBack");
    // Only 3, 4 and 5 are taken as view modes. A missing, other or non-numeric value becomes 0,
    // the NoViewMode the defaults use, and store writes that 0 back.
    QTest::newRow("missing") << QString() << 0 << "0";
    QTest::newRow("list") << "3" << 3 << "3";
    QTest::newRow("details") << "4" << 4 << "4";
    QTest::newRow("thumbnails") << "5" << 5 << "5";
    QTest::newRow("other number") << "7" << 0 << "0";
    QTest::newRow("not a number") << "wide" << 0 << "0";
}

void TestSettingsForms::directoryViewMode()
{
    QFETCH(QString, stored);
    // A null row leaves DirSetting unset, so the missing case is really missing.
    if (!stored.isNull())
        m_settings->setText(QStringLiteral("DirSetting"), stored);
    const DirectorySettingsValues values = DirectorySettingsForm::load(*m_settings, QStringLiteral("/d"));
    // QTEST compares with the mode column of the current row.
    QTEST(values.viewMode, "mode");
    DirectorySettingsForm::store(*m_settings, values);
    QTEST(m_settings->text(QStringLiteral("DirSetting")), "storedBack");
}

void TestSettingsForms::directoryStoresEveryValueAsText()
{
    DirectorySettingsValues values;
    values.printDirectory = QStringLiteral("/p");
    values.webDirectory = QStringLiteral("/w");
    // The blanks are trimmed on store, so HiRes is expected as 800.
    values.hiRes = QStringLiteral(" 800 ");
    values.medRes = QStringLiteral("500");
    values.lowRes = QStringLiteral("200");
    values.jpegQuality = QStringLiteral("85");
    values.copyOriginal = true;
    values.emailSize = QStringLiteral("350");
    values.emailFrom = QStringLiteral("me@example.org");
    values.emailName = QStringLiteral("Me");
    values.altEmailFrom = QStringLiteral("alt@example.org");
    values.altEmailName = QStringLiteral("Alt");
    values.sendItToMe = true;
    values.editor = QStringLiteral("/usr/bin/gimp");
    // DetailsMode is stored as 4, as the table below expects.
    values.viewMode = DirectorySettingsValues::DetailsMode;
    values.cleanUpEmail = true;
    values.mail.smtpServer = QStringLiteral("smtp.example.org");
    values.mail.attachSmtpServer = QStringLiteral("smtp2.example.org");
    values.mail.houseSender = QStringLiteral("@house.example");
    values.mail.houseSmtpServer = QStringLiteral("10.0.0.2");
    values.mail.smtpUser = QStringLiteral("me");
    values.mail.defaultSender = QStringLiteral("Me <me@example.org>");
    values.mail.productWebAddress = QStringLiteral("https://example.org");
    DirectorySettingsForm::store(*m_settings, values);

    // Every field is written, including booleans left false such as SendZoomed and SaveZoomed,
    // which come back as 0.
    const QList<std::pair<const char*, const char*>> expected{
        {"PrintDirectory", "/p"}, {"WebDirectory", "/w"}, {"HiRes", "800"}, {"MedRes", "500"},
        {"LowRes", "200"}, {"JQuality", "85"}, {"CopyOriganal", "1"}, {"EmailSize", "350"},
        {"EmailFrom", "me@example.org"}, {"EmailName", "Me"}, {"AltEmailFrom", "alt@example.org"},
        {"AltEmailName", "Alt"}, {"SendItToMe", "1"}, {"SendZoomed", "0"}, {"Editor", "/usr/bin/gimp"},
        {"DirSetting", "4"}, {"SaveZoomed", "0"}, {"CleanUpEmail", "1"},
        {"SmtpServer", "smtp.example.org"}, {"AttachSmtpServer", "smtp2.example.org"},
        {"HouseSender", "@house.example"}, {"HouseSmtpServer", "10.0.0.2"}, {"SmtpUser", "me"},
        {"DefaultSender", "Me <me@example.org>"}, {"ProductWebAddress", "https://example.org"},
    };
    // Each value is read back through ReadMachineSetting under kLumivoKey and must match the text
    // exactly.
    for (const auto& [name, text] : expected)
        QCOMPARE(m_settings->ReadMachineSetting(QLatin1String(SettingsStore::kLumivoKey), QLatin1String(name)),
                 QVariant(QString::fromUtf8(text)));
    // store writes no SmtpPassword entry to the settings file; the password goes through
    // SmtpPasswordSetting instead.
    QVERIFY(!settingsBytes().contains("SmtpPassword"));
}

void TestSettingsForms::directoryCheck_data()
{
    QTest::addColumn<QString>("field");   // which value is set
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // Each row changes one field of the loaded defaults. check returns an empty string when all
    // are valid; otherwise it names the field and its range, and quotes the text or says it is
    // empty.
    QTest::newRow("all good") << "HiRes" << "900" << QString();
    // Blanks around a number are accepted.
    QTest::newRow("spaces around") << "MedRes" << " 600 " << QString();
    QTest::newRow("hi res empty") << "HiRes" << ""
                                  << "Hi Res must be a whole number from 1 to 32767; it is empty.";
    QTest::newRow("hi res zero") << "HiRes" << "0"
                                 << "Hi Res must be a whole number from 1 to 32767; \"0\" is not.";
    QTest::newRow("med res word") << "MedRes" << "big"
                                  << "Med Res must be a whole number from 1 to 32767; \"big\" is not.";
    QTest::newRow("low res negative") << "LowRes" << "-300"
                                      << "Low Res must be a whole number from 1 to 32767; \"-300\" is not.";
    // 32767 is the top of the range for the resolutions and the email size, so 32768 fails.
    QTest::newRow("low res too big") << "LowRes" << "32768"
                                     << "Low Res must be a whole number from 1 to 32767; \"32768\" is not.";
    // Quality has its own range, 1 to 100.
    QTest::newRow("quality 101") << "JQuality" << "101"
                                 << "Quality must be a whole number from 1 to 100; \"101\" is not.";
    QTest::newRow("quality 0") << "JQuality" << "0"
                               << "Quality must be a whole number from 1 to 100; \"0\" is not.";
    // A fraction fails the whole-number rule even though 300 would be in range.
    QTest::newRow("email size fraction") << "EmailSize" << "300.5"
        << "Default Email Size must be a whole number from 1 to 32767; \"300.5\" is not.";
}

void TestSettingsForms::directoryCheck()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    DirectorySettingsValues values = DirectorySettingsForm::load(*m_settings, QStringLiteral("/d"));
    // Any field name not matched before falls to emailSize, which the EmailSize row relies on.
    QString* target = field == QLatin1String("HiRes")     ? &values.hiRes
                      : field == QLatin1String("MedRes")  ? &values.medRes
                      : field == QLatin1String("LowRes")  ? &values.lowRes
                      : field == QLatin1String("JQuality") ? &values.jpegQuality
                                                           : &values.emailSize;
    *target = text;
    QTEST(DirectorySettingsForm::check(values), "message");
}

void TestSettingsForms::thumbDefaultsAndStore()
{
    // Defaults are size 128 with both flags off, and store writes the flags as 0.
    ThumbSettingsValues values = ThumbSettingsForm::load(*m_settings);
    QCOMPARE(values.size, QStringLiteral("128"));
    QVERIFY(!values.showSize && !values.showCaption);
    ThumbSettingsForm::store(*m_settings, values);
    QCOMPARE(m_settings->text(QStringLiteral("ThumbSize")), QStringLiteral("128"));
    QCOMPARE(m_settings->text(QStringLiteral("ThumbShowSize")), QStringLiteral("0"));
    QCOMPARE(m_settings->text(QStringLiteral("ThumbShowCaption")), QStringLiteral("0"));

    // Stored values replace the defaults on the next load; ThumbShowSize keeps the 0 stored above.
    m_settings->setText(QStringLiteral("ThumbSize"), QStringLiteral("96"));
    m_settings->setText(QStringLiteral("ThumbShowCaption"), QStringLiteral("1"));
    values = ThumbSettingsForm::load(*m_settings);
    QCOMPARE(values.size, QStringLiteral("96"));
    QVERIFY(values.showCaption);
    QVERIFY(!values.showSize);
}

void TestSettingsForms::thumbCheck_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("message");
    // The size runs from 1 to 999, so four digits fail.
    QTest::newRow("128") << "128" << QString();
    QTest::newRow("1") << "1" << QString();
    QTest::newRow("999") << "999" << QString();
    QTest::newRow("empty") << "" << "Thumbnail Size must be a whole number from 1 to 999; it is empty.";
    QTest::newRow("zero") << "0" << "Thumbnail Size must be a whole number from 1 to 999; \"0\" is not.";
    QTest::newRow("four digits") << "1000"
                                 << "Thumbnail Size must be a whole number from 1 to 999; \"1000\" is not.";
}

void TestSettingsForms::thumbCheck()
{
    QFETCH(QString, size);
    QTEST(ThumbSettingsForm::check(ThumbSettingsValues{size, false, false}), "message");
}

void TestSettingsForms::passwordUnchangedWithoutTyping()
{
    MemoryPasswordStore store;
    QString error;
    // The password is written before load, so the setting starts as stored.
    store.writePassword(QLatin1String(MailServerSettings::kPasswordName), QStringLiteral("old"), error);
    SmtpPasswordSetting setting(store);
    setting.load();
    QVERIFY(setting.isStored());
    QVERIFY(setting.loadError().isEmpty());
    // save with std::nullopt leaves the stored password as it is and returns no message.
    QVERIFY(setting.save(std::nullopt).isEmpty());
    QCOMPARE(MailServerSettings::password(store), QStringLiteral("old"));
}

void TestSettingsForms::passwordReplacedAndForgotten()
{
    MemoryPasswordStore store;
    SmtpPasswordSetting setting(store);
    setting.load();
    QVERIFY(!setting.isStored());
    // An empty message means success, and isStored follows the save.
    QVERIFY(setting.save(QStringLiteral("n3w secret")).isEmpty());
    QVERIFY(setting.isStored());
    QCOMPARE(MailServerSettings::password(store), QStringLiteral("n3w secret"));
    // An emptied field forgets the password.
    QVERIFY(setting.save(QString()).isEmpty());
    QVERIFY(!setting.isStored());
    // The name is gone from the store, not just set to an empty password.
    QVERIFY(!store.contains(QLatin1String(MailServerSettings::kPasswordName)));
}

void TestSettingsForms::passwordKeptForSessionOnlyIsSaid()
{
    UnavailableStore store;
    SmtpPasswordSetting setting(store);
    setting.load();
    QVERIFY(!setting.isStored());
    // load passes on the store's read error, since nothing is kept yet.
    QCOMPARE(setting.loadError(), QStringLiteral("no keyring"));

    const QString message = setting.save(QStringLiteral("pa55word"));
    // The message carries the store's error and says the password lasts until the program ends.
    QVERIFY2(message.contains(QStringLiteral("no keyring")) && message.contains(QStringLiteral("until the program ends")),
             qPrintable(message));
    // The message never shows the password.
    QVERIFY(!message.contains(QStringLiteral("pa55word")));
    // The password can still be used in this run.
    QCOMPARE(MailServerSettings::password(store), QStringLiteral("pa55word"));

    // Removal fails in UnavailableStore, and save turns that into a could-not-be-removed message
    // rather than an empty one.
    const QString removal = setting.save(QString());
    QVERIFY2(removal.contains(QStringLiteral("could not be removed")), qPrintable(removal));
}

QTEST_GUILESS_MAIN(TestSettingsForms)
#include "tst_settingsforms.moc"
