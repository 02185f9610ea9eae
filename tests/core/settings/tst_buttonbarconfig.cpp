/*
 * Checks how ButtonBarConfig turns the Buttons section of the ini file named by AppPaths into a
 * list of UserButton entries, and how it maps a button's type and send-list flag to an icon, a
 * tool tip and an action. For each test, init makes a fresh temporary folder, an AppPaths on it, a
 * SettingsStore whose EmailSize is 400 and an emptied RecordingMessages, and cleanup drops them.
 * config() builds a new ButtonBarConfig over these on every call. Loads are checked in two forms:
 * one returns an optional list, and the other fills an AppState and returns whether it did.
 * Element 0 of a loaded list is a blank placeholder, so button n sits at index n.
 */
#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/settings/ButtonBarConfig.h"
#include "core/Messages.h"
#include "core/settings/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Lets ButtonAction be a column type in typeTable_data and be read back with QFETCH.
Q_DECLARE_METATYPE(ButtonAction)

class TestButtonBarConfig : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noDefinitionsKeepsButtons_data();
    void noDefinitionsKeepsButtons();
    void zeroButtonsGiveAnEmptyBar();
    void readsEveryField();
    void emptyResolutionTakesEmailSizeAtLoad();
    void sendListValues_data();
    void sendListValues();
    void invalidNumButtonsIsReported_data();
    void invalidNumButtonsIsReported();
    void invalidResolutionKeepsButton_data();
    void invalidResolutionKeepsButton();
    void problemsOfOneLoadShareOneMessage();
    void typeTable_data();
    void typeTable();
    void iconPathIsInTheImagesFolder();

private:
    void writeIni(const QString& text) const;
    // Builds a new ButtonBarConfig on each call over the per-test paths, settings and recorder;
    // m_messages is mutable, so it is not const inside this const helper.
    ButtonBarConfig config() const { return ButtonBarConfig(*m_paths, *m_settings, m_messages); }
    // A state whose buttons a failed load must leave alone.
    static AppState stateWithOneButton();

    // Owns the temporary folder that holds the ini and settings files; cleanup resets it last,
    // after the objects that use paths inside it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AppPaths> m_paths;
    std::unique_ptr<SettingsStore> m_settings;
    // Collects what a load reports; tests read count() and last() to check how many messages were
    // given and their text.
    mutable RecordingMessages m_messages;
};

void TestButtonBarConfig::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Every path lies inside the new temporary folder, so each test starts with no ini file and
    // nothing left over from an earlier test.
    m_paths = std::make_unique<AppPaths>(m_dir->path(), m_dir->filePath(QStringLiteral("Lumivo.conf")),
                                         m_dir->filePath(QStringLiteral("data")));
    m_settings = std::make_unique<SettingsStore>(m_paths->settingsFile());
    // This EmailSize of 400 is the value that an empty or missing Resolution takes at load in
    // emptyResolutionTakesEmailSizeAtLoad.
    m_settings->setText(QStringLiteral("EmailSize"), QStringLiteral("400"));
    // m_messages lives across tests, so it is emptied here rather than made anew.
    m_messages.clear();
}

void TestButtonBarConfig::cleanup()
{
    // The store and paths go before the temporary folder, which is removed when m_dir is reset.
    m_settings.reset();
    m_paths.reset();
    m_dir.reset();
}

void TestButtonBarConfig::writeIni(const QString& text) const
{
    // Replaces any earlier ini content; the text is written as UTF-8, with whatever line ends it
    // holds.
    QFile file(m_paths->iniFile());
    // A failed QVERIFY here only returns from this helper; the calling test keeps running, and its
    // own checks then fail.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

AppState TestButtonBarConfig::stateWithOneButton()
{
    AppState state;
    // Index 0 is the empty placeholder and index 1 the one real button, "Old", so Buttons.size()
    // is 2 while buttonCount() is 1.
    state.Buttons = {UserButton{}, UserButton{QStringLiteral("Old"), QStringLiteral("/old"), QStringLiteral("Copy"), true, 0}};
    return state;
}

void TestButtonBarConfig::noDefinitionsKeepsButtons_data()
{
    QTest::addColumn<QString>("ini");   // "-" for no file at all
    QTest::newRow("no file") << QStringLiteral("-");
    QTest::newRow("no section") << QStringLiteral("[Other]\nNumButtons=2\n");
    // An empty NumButtons counts as no definition and gives no message, unlike the bad values in
    // invalidNumButtonsIsReported.
    QTest::newRow("empty NumButtons") << QStringLiteral("[Buttons]\nNumButtons=\nButtonName1=A\n");
    // Button keys without a NumButtons key are ignored.
    QTest::newRow("no NumButtons key") << QStringLiteral("[Buttons]\nButtonName1=A\nButtonType1=Copy\n");
}

void TestButtonBarConfig::noDefinitionsKeepsButtons()
{
    QFETCH(QString, ini);
    if (ini != QLatin1String("-"))
        writeIni(ini);

    // Both load forms are tried: the optional form returns no value, and the AppState form returns
    // false and keeps the old button, with no message.
    QVERIFY(!config().LoadButtonBar().has_value());
    AppState state = stateWithOneButton();
    QVERIFY(!config().LoadButtonBar(state));
    QCOMPARE(state.buttonCount(), 1);
    QCOMPARE(state.Buttons.at(1).name, QStringLiteral("Old"));
    QCOMPARE(m_messages.count(), 0);
}

void TestButtonBarConfig::zeroButtonsGiveAnEmptyBar()
{
    writeIni(QStringLiteral("[Buttons]\nNumButtons=0\n"));
    AppState state = stateWithOneButton();
    // NumButtons=0 is a definition, so the load succeeds and replaces the old button, leaving only
    // the placeholder.
    QVERIFY(config().LoadButtonBar(state));
    QCOMPARE(state.Buttons.size(), 1);   // element 0 only
    QCOMPARE(state.buttonCount(), 0);
    QCOMPARE(m_messages.count(), 0);
}

void TestButtonBarConfig::readsEveryField()
{
    // Keys are matched without regard to case; Quality is not part of the button.
    writeIni(QStringLiteral("[Buttons]\r\nNumButtons=3\r\n"
                            "ButtonName1=To Mail\r\nButtonPath1=/home/u/Mail Out\r\nButtonType1=Email\r\n"
                            "SendList1=1\r\nResolution1=640\r\nQuality1=80\r\n"
                            "ButtonName2=Keep\r\nButtonPath2=/home/u/Keep/\r\nButtonType2=Move\r\n"
                            "Resolution2=0\r\n"
                            "buttonname3=Hi\r\nBUTTONTYPE3=Email Hi-Res\r\nsendlist3=0\r\nResolution3=900\r\n"));
    // Three buttons load as four entries because of the placeholder at index 0; the file uses CRLF
    // line ends, and button 3's keys use other letter cases.
    const auto buttons = config().LoadButtonBar();
    QVERIFY(buttons.has_value());
    QCOMPARE(buttons->size(), 4);
    QVERIFY(buttons->at(0).name.isEmpty() && buttons->at(0).type.isEmpty());

    const UserButton& mail = buttons->at(1);
    QCOMPARE(mail.name, QStringLiteral("To Mail"));
    QCOMPARE(mail.path, QStringLiteral("/home/u/Mail Out"));
    QCOMPARE(mail.type, QStringLiteral("Email"));
    QVERIFY(mail.sendList);
    QCOMPARE(mail.resolution, 640);

    const UserButton& keep = buttons->at(2);   // no SendList2 key: not set
    QCOMPARE(keep.path, QStringLiteral("/home/u/Keep/"));
    QVERIFY(!keep.sendList);
    // Resolution2=0 is kept as 0; only an empty or missing Resolution takes EmailSize at load.
    QCOMPARE(keep.resolution, 0);
    // A Move button without the send-list flag gets Move.ico, as in the typeTable rows.
    QCOMPARE(ButtonBarConfig::iconFileName(keep), QStringLiteral("Move.ico"));

    const UserButton& hi = buttons->at(3);
    QCOMPARE(hi.name, QStringLiteral("Hi"));
    // There is no ButtonPath3 key, so the path is empty.
    QVERIFY(hi.path.isEmpty());
    QCOMPARE(hi.type, QStringLiteral("Email Hi-Res"));
    QCOMPARE(hi.resolution, 900);
    // Quality1 is present, yet it is neither stored on the button nor reported.
    QCOMPARE(m_messages.count(), 0);
}

void TestButtonBarConfig::emptyResolutionTakesEmailSizeAtLoad()
{
    writeIni(QStringLiteral("[Buttons]\nNumButtons=2\nButtonName1=A\nButtonType1=Email\nResolution1=\n"
                            "ButtonName2=B\nButtonType2=Email\n"));
    AppState state;
    QVERIFY(config().LoadButtonBar(state));
    // Resolution1 is empty and Resolution2 is missing; both take the EmailSize of 400 set in init.
    QCOMPARE(state.Buttons.at(1).resolution, 400);
    QCOMPARE(state.Buttons.at(2).resolution, 400);

    m_settings->setText(QStringLiteral("EmailSize"), QStringLiteral("800"));
    QCOMPARE(state.Buttons.at(1).resolution, 400);   // held until the next load
    QVERIFY(config().LoadButtonBar(state));
    // The second load reads EmailSize again and now gives 800.
    QCOMPARE(state.Buttons.at(1).resolution, 800);
    QCOMPARE(m_messages.count(), 0);
}

void TestButtonBarConfig::sendListValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<bool>("reported");
    // Only "1" sets the flag; "0" and an empty value clear it silently, while other values clear
    // it and are reported.
    QTest::newRow("1") << QStringLiteral("1") << true << false;
    QTest::newRow("0") << QStringLiteral("0") << false << false;
    // A null QString fills %1 with nothing, which gives the line SendList1=.
    QTest::newRow("empty") << QString() << false << false;
    QTest::newRow("-1") << QStringLiteral("-1") << false << true;
    QTest::newRow("yes") << QStringLiteral("yes") << false << true;
}

void TestButtonBarConfig::sendListValues()
{
    QFETCH(QString, value);
    QFETCH(bool, expected);
    QFETCH(bool, reported);
    writeIni(QStringLiteral("[Buttons]\nNumButtons=1\nButtonName1=A\nButtonType1=Copy\nSendList1=%1\n").arg(value));
    const auto buttons = config().LoadButtonBar();
    QVERIFY(buttons.has_value());
    QCOMPARE(buttons->size(), 2);
    QCOMPARE(buttons->at(1).sendList, expected);
    // A bad value adds one message that names the key and quotes the value, e.g. SendList1 value
    // '-1'; the button still loads.
    QCOMPARE(m_messages.count(), reported ? 1 : 0);
    if (reported)
        QVERIFY(m_messages.last().contains(QStringLiteral("SendList1 value '%1'").arg(value)));
}

void TestButtonBarConfig::invalidNumButtonsIsReported_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("letters") << QStringLiteral("abc");
    QTest::newRow("negative") << QStringLiteral("-1");
    QTest::newRow("fraction") << QStringLiteral("2.5");
    // 40000 is a whole number, but it is above 32767, the largest signed 16-bit value, and is
    // expected to be refused.
    QTest::newRow("beyond 16 bits") << QStringLiteral("40000");
}

void TestButtonBarConfig::invalidNumButtonsIsReported()
{
    QFETCH(QString, value);
    writeIni(QStringLiteral("[Buttons]\nNumButtons=%1\nButtonName1=A\nButtonType1=Copy\n").arg(value));
    AppState state = stateWithOneButton();
    // Unlike an empty NumButtons, a bad one fails the load with one message and leaves the state's
    // button as it was.
    QVERIFY(!config().LoadButtonBar(state));
    QCOMPARE(state.buttonCount(), 1);
    QCOMPARE(state.Buttons.at(1).name, QStringLiteral("Old"));
    QCOMPARE(m_messages.count(), 1);
    // The whole message text is fixed here, with the ini path shown in native separators.
    QCOMPARE(m_messages.last(), QStringLiteral("The button bar in %1 has an invalid NumButtons value '%2'.")
                                    .arg(QDir::toNativeSeparators(m_paths->iniFile()), value));
}

void TestButtonBarConfig::invalidResolutionKeepsButton_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("trailing letter") << QStringLiteral("12x");
    QTest::newRow("negative") << QStringLiteral("-5");
    // 70000 is above 32767 and is refused like the other rows.
    QTest::newRow("beyond 16 bits") << QStringLiteral("70000");
}

void TestButtonBarConfig::invalidResolutionKeepsButton()
{
    QFETCH(QString, value);
    writeIni(QStringLiteral("[Buttons]\nNumButtons=2\nButtonName1=Mail\nButtonType1=Email\nResolution1=%1\n"
                            "ButtonName2=Next\nButtonType2=Email\nResolution2=320\n").arg(value));
    const auto buttons = config().LoadButtonBar();
    QVERIFY(buttons.has_value());
    // A bad Resolution is reported, but the button still loads with resolution 0, and the next
    // button keeps its own 320.
    QCOMPARE(buttons->size(), 3);
    QCOMPARE(buttons->at(1).name, QStringLiteral("Mail"));
    QCOMPARE(buttons->at(1).resolution, 0);   // the e-mail size at the time of the click
    QCOMPARE(buttons->at(2).resolution, 320);
    QCOMPARE(m_messages.count(), 1);
    QVERIFY(m_messages.last().contains(QStringLiteral("Resolution1 value '%1'").arg(value)));
}

void TestButtonBarConfig::problemsOfOneLoadShareOneMessage()
{
    // One load with a bad Resolution1, a SendList1 of 2 and Resolution2 written as 1e3; a number
    // in exponent form is refused too.
    writeIni(QStringLiteral("[Buttons]\nNumButtons=2\nButtonName1=A\nResolution1=big\nSendList1=2\n"
                            "ButtonName2=B\nResolution2=1e3\n"));
    QVERIFY(config().LoadButtonBar().has_value());
    // All three problems are joined into a single message rather than one message per key.
    QCOMPARE(m_messages.count(), 1);
    const QString text = m_messages.last();
    QVERIFY(text.contains(QStringLiteral("Resolution1 value 'big'")));
    QVERIFY(text.contains(QStringLiteral("SendList1 value '2'")));
    QVERIFY(text.contains(QStringLiteral("Resolution2 value '1e3'")));
}

void TestButtonBarConfig::typeTable_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("sendList");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<ButtonAction>("action");

    // Every row's button uses this folder, so tool tips that end with a folder end with /srv/out.
    const QString to = QStringLiteral("/srv/out");
    QTest::newRow("Move") << "Move" << false << "Move.ico" << "This will move picture to " + to << ButtonAction::Move;
    // With the send-list flag set (the queued rows), Move, Copy, Web and Print switch to their EM
    // icons and Email switches to EMList.ico; the tool tip and action stay the same.
    QTest::newRow("Move queued") << "Move" << true << "MoveEM.ico" << "This will move picture to " + to << ButtonAction::Move;
    QTest::newRow("Copy") << "Copy" << false << "Copy.ico" << "This will Copy picture to " + to << ButtonAction::Copy;
    QTest::newRow("Copy queued") << "Copy" << true << "CopyEM.ico" << "This will Copy picture to " + to << ButtonAction::Copy;
    QTest::newRow("Web") << "Web" << false << "Web.ico" << "This will create web pictures in " + to << ButtonAction::Web;
    QTest::newRow("Web queued") << "Web" << true << "WebEM.ico" << "This will create web pictures in " + to << ButtonAction::Web;
    QTest::newRow("Email") << "Email" << false << "Em.ico" << "This will create Email picture to " + to << ButtonAction::Email;
    QTest::newRow("Email queued") << "Email" << true << "EMList.ico" << "This will create Email picture to " + to << ButtonAction::Email;
    // Email Hi-Res uses EMHR.ico whether or not the flag is set, and its tool tip names no folder.
    QTest::newRow("Email Hi-Res") << "Email Hi-Res" << false << "EMHR.ico"
                                  << "This will Email Existing Hi Resolution picture " << ButtonAction::EmailHiRes;
    QTest::newRow("Email Hi-Res queued") << "Email Hi-Res" << true << "EMHR.ico"
                                         << "This will Email Existing Hi Resolution picture " << ButtonAction::EmailHiRes;
    QTest::newRow("Print") << "Print" << false << "Print.ico"
                           << "This will create a copy of the picture for printing to " + to << ButtonAction::Print;
    QTest::newRow("Print queued") << "Print" << true << "PrintEM.ico"
                                  << "This will create a copy of the picture for printing to " + to << ButtonAction::Print;
    // Type names must match exactly, unlike the ini keys: a lower-case, space-padded or empty type
    // gives no icon, no tool tip and ButtonAction::None.
    QTest::newRow("lower case") << "email" << true << QString() << QString() << ButtonAction::None;
    QTest::newRow("trailing space") << "Copy " << false << QString() << QString() << ButtonAction::None;
    QTest::newRow("empty") << QString() << false << QString() << QString() << ButtonAction::None;
}

void TestButtonBarConfig::typeTable()
{
    QFETCH(QString, type);
    QFETCH(bool, sendList);
    QFETCH(QString, icon);
    QFETCH(QString, toolTip);
    QFETCH(ButtonAction, action);
    // Only the type and the send-list flag vary between rows; the name, path and resolution are
    // fixed.
    const UserButton button{QStringLiteral("Caption"), QStringLiteral("/srv/out"), type, sendList, 0};
    QCOMPARE(ButtonBarConfig::iconFileName(button), icon);
    QCOMPARE(ButtonBarConfig::toolTip(button), toolTip);
    QCOMPARE(ButtonBarConfig::actionFor(button), action);
}

void TestButtonBarConfig::iconPathIsInTheImagesFolder()
{
    const UserButton print{QStringLiteral("P"), QStringLiteral("/p"), QStringLiteral("Print"), true, 0};
    // The icon path is imagesFolder() joined to the icon file name with a slash.
    QCOMPARE(ButtonBarConfig::iconPath(*m_paths, print), m_paths->imagesFolder() + QStringLiteral("/PrintEM.ico"));
    const UserButton unknown{QStringLiteral("U"), QStringLiteral("/u"), QStringLiteral("Fax"), false, 0};
    // An unknown type gives an empty path rather than a path to a file that does not exist.
    QVERIFY(ButtonBarConfig::iconPath(*m_paths, unknown).isEmpty());
}

QTEST_GUILESS_MAIN(TestButtonBarConfig)
#include "tst_buttonbarconfig.moc"
