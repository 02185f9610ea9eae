/*
 * Tests the about box that Help > About opens: its labels and version text, closing on Enter or
 * Esc, reading stored machine settings through GetKeyValue, and starting the system-information
 * program. init() gives each test a new ViewerHarness, so settings, messages and files live in a
 * throw-away folder. The programs started are shell scripts that leave a marker file, and a test
 * knows a program ran by waiting for that file. Dialogs shown modally are driven through
 * withModalDialog, whose timer acts on the dialog while the call that opened it is still blocked
 * inside it.
 */
#include "ViewerHarness.h"

#include "core/settings/SystemInfoTool.h"
#include "support/TestPictures.h"
#include "viewer/AboutBox.h"
#include "viewer/ViewerControls.h"
#include "support/Patience.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVersionNumber>

#include <functional>

namespace {

// An executable shell script that leaves a marker file when it runs.
QString writeMarkerScript(const QString& path, const QString& marker)
{
    // The folder is made first because the tests place scripts in folders such as tools or bin
    // that do not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The marker path is put in single quotes so the shell reads it as one word even when the
    // temporary folder's path holds spaces.
    TestPictures::writeFile(path, "#!/bin/sh\necho started > '" + marker.toUtf8() + "'\n");
    // Owner execute permission lets the script be started as a program; read and write stay with
    // the owner only.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Runs `act` on the modal dialog that `open` shows, then makes sure the
// dialog is closed, so that the test never waits on it.
void withModalDialog(const std::function<void()>& open, const std::function<void(QDialog&)>& act)
{
    // acted makes act run on only one dialog, even though the timer keeps firing for as long as
    // open() blocks.
    bool acted = false;
    QTimer poll;
    poll.setInterval(5);
    // The timer fires from the event loop that the modal dialog runs inside open(), so the test
    // can reach the dialog before the call that shows it returns.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Until the dialog appears there is no active modal widget, so ticks before then do
        // nothing.
        if (!dialog || acted)
            return;
        acted = true;
        // A failed check inside act returns only from act; the lines after it still close the
        // dialog, and QTest keeps the failure.
        act(*dialog);
        // If act left the dialog open, rejecting it ends its event loop so open() can return;
        // without this the test would hang.
        if (dialog->isVisible())
            dialog->reject();
    });
    poll.start();
    open();
    // This runs after open() returns; if no modal dialog ever appeared, acted is still false and
    // the calling test fails here.
    QVERIFY2(acted, "no modal dialog was shown");
}

// Sets PATH for the lifetime of the object.
class PathOverride {
public:
    // The old value is read before PATH is changed so that the destructor can put it back.
    explicit PathOverride(const QString& path) : m_old(qgetenv("PATH")) { qputenv("PATH", path.toUtf8()); }
    // Restores PATH when the object leaves scope, whether the test ends normally or returns early
    // on a failed check.
    ~PathOverride() { qputenv("PATH", m_old); }

private:
    QByteArray m_old;
};

// Returns the program path recorded under the system-information key as text; the tests expect an
// empty string when nothing was recorded.
QString recordedSystemInfo(const SettingsStore& settings)
{
    return settings.ReadMachineSetting(QLatin1String(SystemInfoTool::kPathKey),
                                       QLatin1String(SystemInfoTool::kPathValue)).toString();
}

} // namespace

// The about box (Help > About): its texts and version, its keys, and the
// system-information program it starts, recorded on first start.
class TestAboutBox : public QObject {
    Q_OBJECT

private slots:
    // A new harness for each test gives it its own temporary folder, settings file and message
    // record.
    void init() { m_h = std::make_unique<ViewerHarness>(); }
    // Resetting the harness closes the window and removes the temporary folder before the next
    // test starts.
    void cleanup() { m_h.reset(); }

    void aboutShowsVersion();
    void versionText_data();
    void versionText();
    void aboutClosesOnKey_data();
    void aboutClosesOnKey();
    void getKeyValue_data();
    void getKeyValue();
    void startSysInfo_data();
    void startSysInfo();
    void firstStartRecordsSystemInfo_data();
    void firstStartRecordsSystemInfo();
    void recordedProgramStartsFromAboutBox();

private:
    std::unique_ptr<ViewerHarness> m_h;
};

void TestAboutBox::aboutShowsVersion()
{
    LumivoViewer& w = m_h->open();
    // The menu action shows the box modally, so the checks run inside withModalDialog.
    withModalDialog([&] { w.controls().mnuAbout->trigger(); }, [](QDialog& dialog) {
        auto* box = qobject_cast<frmAbout*>(&dialog);
        QVERIFY(box);
        // The expected label is built from the build's version macro read as a version number, so
        // the test follows whatever version is built.
        const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(LUMIVO_VERSION));
        QCOMPARE(box->lblVersion->text(), QStringLiteral("Version %1.%2.%3")
                                              .arg(version.majorVersion())
                                              .arg(version.minorVersion())
                                              .arg(version.microVersion()));
        QCOMPARE(box->windowTitle(), QStringLiteral("About Lumivo"));
        QCOMPARE(box->lblTitle->text(), QStringLiteral("Lumivo"));
        QVERIFY(!box->lblDescription->text().isEmpty());
        QVERIFY(!box->lblDisclaimer->text().isEmpty());
        QVERIFY(!box->picIcon->pixmap().isNull());
        QCOMPARE(box->cmdOK->text(), QStringLiteral("OK"));
        QCOMPARE(box->cmdSysInfo->text(), QStringLiteral("&System Info..."));
        // Clicking OK must hide the box, which also lets the modal call return without
        // withModalDialog having to reject it.
        box->cmdOK->click();
        QVERIFY(!box->isVisible());
    });
}

void TestAboutBox::versionText_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("text");
    QTest::newRow("three parts") << "3.0.111" << "Version 3.0.111";
    // The parts are read as numbers, so leading zeros drop: 3.00.0111 gives major 3, minor 0 and
    // micro 111.
    QTest::newRow("leading zeros") << "3.00.0111" << "Version 3.0.111";
    QTest::newRow("this build") << "0.1.0" << "Version 0.1.0";
}

void TestAboutBox::versionText()
{
    QFETCH(QString, version);
    QFETCH(QString, text);
    QCOMPARE(frmAbout::versionText(version), text);
}

void TestAboutBox::aboutClosesOnKey_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void TestAboutBox::aboutClosesOnKey()
{
    QFETCH(int, key);
    // The box is made directly rather than through the menu, so it is shown without a modal loop
    // and the key can be sent to it.
    frmAbout box(*m_h->settings, m_h->messages);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::keyClick(&box, Qt::Key(key));
    QVERIFY(!box.isVisible());
    // Closing by key must not record any message.
    QCOMPARE(m_h->messages.count(), 0);
}

void TestAboutBox::getKeyValue_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");
    QTest::newRow("text") << QVariant("/usr/bin/tool") << int(SettingsStore::TextValue) << true << "/usr/bin/tool";
    // A trailing NUL stored with a text value is dropped from the result, which leaves abc.
    QTest::newRow("text with closing NUL") << QVariant(QStringLiteral("abc") + QChar(0))
                                           << int(SettingsStore::TextValue) << true << "abc";
    // The expected text writes each of the four bytes, most significant first, in hex with no
    // leading zero: 258 is bytes 00 00 01 02, which gives &h0012.
    QTest::newRow("number") << QVariant(258) << int(SettingsStore::NumberValue) << true << "&h0012";
    // By the same rule 0x0A0B0C0D has bytes 0A 0B 0C 0D and gives &hABCD.
    QTest::newRow("large number") << QVariant(0x0A0B0C0D) << int(SettingsStore::NumberValue) << true
                                  << "&hABCD";
    // With nothing stored the call returns false and empties the output.
    QTest::newRow("missing") << QVariant() << 0 << false << "";
}

void TestAboutBox::getKeyValue()
{
    QFETCH(QVariant, stored);
    QFETCH(int, type);
    QFETCH(bool, found);
    QFETCH(QString, value);
    const QString key = QStringLiteral("SOFTWARE\\Test Key");
    // Only rows with valid data write a value; the missing row leaves the key absent.
    if (stored.isValid())
        m_h->settings->WriteMachineSetting(key, QStringLiteral("Value"), stored, type);
    frmAbout box(*m_h->settings, m_h->messages);
    // Starting from old shows that GetKeyValue overwrites the output in every row, including the
    // missing one.
    QString read = QStringLiteral("old");
    QCOMPARE(box.GetKeyValue(key, QStringLiteral("Value"), read), found);
    QCOMPARE(read, value);
}

void TestAboutBox::startSysInfo_data()
{
    // Where the program is recorded: "script" a program that runs, "missing"
    // a path without a file, "folder" a folder holding MSINFO32.EXE, "empty
    // folder" one without it.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("started");   // marker of the program that runs, or empty
    // With neither setting written, the click must report that the program is unavailable.
    QTest::newRow("nothing recorded") << "" << "" << "";
    QTest::newRow("recorded program") << "script" << "" << "script";
    QTest::newRow("recorded program wins over folder") << "script" << "folder" << "script";
    QTest::newRow("recorded path missing, folder not consulted") << "missing" << "folder" << "";
    QTest::newRow("folder with program") << "" << "folder" << "folder";
    QTest::newRow("folder without program") << "" << "empty folder" << "";
}

void TestAboutBox::startSysInfo()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, started);
    ViewerHarness& h = *m_h;
    const QString scriptMarker = h.dir.filePath(QStringLiteral("script.ran"));
    const QString folderMarker = h.dir.filePath(QStringLiteral("folder.ran"));
    // The script, the folder's program and the empty folder are made in every row; only the
    // settings written below decide which one the box finds.
    const QString script = writeMarkerScript(h.dir.filePath(QStringLiteral("tools/sysinfo")), scriptMarker);
    const QString toolFolder = h.dir.filePath(QStringLiteral("msinfo"));
    // The folder's script is named kProgramFile, the file name the box looks for inside the
    // recorded folder.
    writeMarkerScript(toolFolder + QLatin1Char('/') + QLatin1String(SystemInfoTool::kProgramFile), folderMarker);
    const QString emptyFolder = h.dir.filePath(QStringLiteral("nothing"));
    QDir().mkpath(emptyFolder);

    SettingsStore& settings = *h.settings;
    if (!path.isEmpty())
        settings.WriteMachineSetting(QLatin1String(SystemInfoTool::kPathKey),
                                     QLatin1String(SystemInfoTool::kPathValue),
                                     path == "script" ? script : h.dir.filePath(QStringLiteral("gone")));
    if (!folder.isEmpty())
        settings.WriteMachineSetting(QLatin1String(SystemInfoTool::kFolderKey),
                                     QLatin1String(SystemInfoTool::kFolderValue),
                                     folder == "folder" ? toolFolder : emptyFolder);

    frmAbout box(settings, h.messages);
    box.show();
    box.cmdSysInfo->click();
    // The box stays open after the click, whether or not a program started.
    QVERIFY(box.isVisible());
    if (started.isEmpty()) {
        // On failure exactly one message, the unavailable text, is recorded, and no marker is
        // expected.
        QCOMPARE(h.messages.texts(), QStringList{QString::fromLatin1(SystemInfoTool::kUnavailableMessage)});
        return;
    }
    QCOMPARE(h.messages.count(), 0);
    // The program runs as a separate process, so the marker appears later; the check polls until
    // it exists or the timeout passes.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started == "script" ? scriptMarker : folderMarker), Patience::kOtherThreadMs);
}

void TestAboutBox::firstStartRecordsSystemInfo_data()
{
    QTest::addColumn<bool>("inPath");
    QTest::addColumn<bool>("recordedBefore");
    QTest::addColumn<QString>("expected");   // "found", "recorded" or "" (nothing)
    QTest::newRow("found in PATH") << true << false << "found";
    QTest::newRow("recorded program kept") << true << true << "recorded";
    QTest::newRow("none installed") << false << false << "";
}

void TestAboutBox::firstStartRecordsSystemInfo()
{
    QFETCH(bool, inPath);
    QFETCH(bool, recordedBefore);
    QFETCH(QString, expected);
    ViewerHarness& h = *m_h;
    const QString bin = h.dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    // Only the found row puts a hardinfo script into bin; in the other rows bin stays empty, so
    // the PATH search at start finds nothing.
    const QString found = inPath ? writeMarkerScript(bin + QStringLiteral("/hardinfo"), h.dir.filePath("x"))
                                 : QString();
    // The script in own is made in every row but written to the settings only when recordedBefore
    // is set.
    const QString recorded = writeMarkerScript(h.dir.filePath(QStringLiteral("own/tool")), h.dir.filePath("y"));
    if (recordedBefore)
        h.settings->WriteMachineSetting(QLatin1String(SystemInfoTool::kPathKey),
                                        QLatin1String(SystemInfoTool::kPathValue), recorded);
    // PATH holds only bin while the window starts, so the search on first start sees nothing but
    // the script made here.
    const PathOverride path(bin);
    // Opening the window is the first start, which looks for a system-information program and
    // records it.
    h.open();
    // The expected value is the script found in PATH, the one recorded before (which must not be
    // replaced), or empty when none is installed.
    const QString want = expected == "found" ? found : expected == "recorded" ? recorded : QString();
    QCOMPARE(recordedSystemInfo(*h.settings), want);
}

void TestAboutBox::recordedProgramStartsFromAboutBox()
{
    ViewerHarness& h = *m_h;
    const QString bin = h.dir.filePath(QStringLiteral("bin"));
    const QString marker = h.dir.filePath(QStringLiteral("hardinfo.ran"));
    writeMarkerScript(bin + QStringLiteral("/hardinfo"), marker);
    {
        // PATH points at bin only while the window opens and is restored before the about box
        // starts the program, so the start must use the path recorded at first start rather than a
        // PATH search.
        const PathOverride path(bin);
        h.open();
    }
    withModalDialog([&] { h.window->controls().mnuAbout->trigger(); }, [](QDialog& dialog) {
        auto* box = qobject_cast<frmAbout*>(&dialog);
        QVERIFY(box);
        // The ampersand in the System Info caption gives the button its Alt+S shortcut.
        QCOMPARE(box->cmdSysInfo->shortcut(), QKeySequence(QStringLiteral("Alt+S")));
        box->cmdSysInfo->click();
        // The box stays visible after starting the program; withModalDialog then rejects it.
        QVERIFY(box->isVisible());
    });
    // The script runs outside the test's process, so the test polls for its marker.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), Patience::kOtherThreadMs);
    QCOMPARE(h.messages.count(), 0);
}

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
