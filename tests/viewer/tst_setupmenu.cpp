/*
 * Drives each Setup menu item of the main window and checks what the window holds after its dialog
 * closes. onDialog installs a runner on the ViewerSetupMenu that is used in place of exec. The
 * runner records the dialog's title, casts it to the expected dialog class, shows it and hands it
 * to the test's lambda, all while the menu action's trigger runs, so the checks after trigger see
 * the result. init gives each test a new harness whose ini file already holds one button, plus an
 * empty in-memory password store handed to the menu.
 */
#include "ViewerHarness.h"

#include "core/settings/MailServerSettings.h"
#include "core/settings/PasswordStore.h"
#include "viewer/ViewerControls.h"
#include "viewer/ViewerSetupMenu.h"
#include "viewer/frmButtonBarSetup.h"
#include "viewer/frmDirectorySettings.h"
#include "viewer/frmThumbSetup.h"
#include "widgets/CommandBar.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

// The Setup menu of the main window: each item opens its dialog, and what
// the window reloads once the dialog has closed.
class TestSetupMenu : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void buttonBarReloadedAfterOk();
    void buttonBarReloadedAfterCancel();
    void configurationReloadsFolderSettings_data();
    void configurationReloadsFolderSettings();
    void thumbnailSetupStoresOnOk();

private:
    void writeIni(const QByteArray& text) const;
    ViewerSetupMenu& menu() const;
    // Runs the dialogs of the menu through the function instead of exec.
    template <typename Dialog>
    void onDialog(std::function<void(Dialog&)> act);

    // Rebuilt in init and destroyed in cleanup, so each test gets a fresh window and settings.
    std::unique_ptr<ViewerHarness> m_h;
    MemoryPasswordStore m_passwords;
    QStringList m_opened;   // window titles of the dialogs run
};

void TestSetupMenu::init()
{
    m_h = std::make_unique<ViewerHarness>();
    m_opened.clear();
    // Emptied per test so a password stored by the OK row cannot sway the Cancel row's check.
    m_passwords = MemoryPasswordStore();
    // Written before open so the window starts with one bar button, as the next check confirms.
    writeIni("[Buttons]\nNumButtons=1\nButtonName1=First\nButtonPath1=/tmp/first\nButtonType1=Copy\n");
    m_h->open();
    QCOMPARE(m_h->window->controls().fpOutlookBar1->itemCount(), 1);
    // The menu stores into m_passwords, which the configuration test reads back through
    // MailServerSettings.
    menu().setPasswordStore(m_passwords);
}

void TestSetupMenu::cleanup()
{
    m_h.reset();
}

void TestSetupMenu::writeIni(const QByteArray& text) const
{
    // WriteOnly truncates, so the ini holds exactly the given text; QFile closes the file when it
    // goes out of scope.
    QFile file(m_h->paths.iniFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

ViewerSetupMenu& TestSetupMenu::menu() const
{
    auto* found = m_h->window->findChild<ViewerSetupMenu*>();
    Q_ASSERT(found);
    return *found;
}

template <typename Dialog>
void TestSetupMenu::onDialog(std::function<void(Dialog&)> act)
{
    // act is captured by value, so the caller's lambda stays alive for as long as the runner is
    // set.
    menu().setDialogRunner([this, act](QDialog& dialog) {
        m_opened << dialog.windowTitle();
        auto* typed = qobject_cast<Dialog*>(&dialog);
        // A failed cast records the failure with the title and returns from the runner only, so
        // act is never called.
        QVERIFY2(typed, qPrintable(dialog.windowTitle()));
        dialog.show();
        act(*typed);
    });
}

void TestSetupMenu::buttonBarReloadedAfterOk()
{
    onDialog<frmButtonBarSetup>([](frmButtonBarSetup& dialog) {
        dialog.AddButton->click();
        dialog.BBSetup->setCurrentCell(0, frmButtonBarSetup::NameColumn);   // ends the name edit
        // Row 1 is the added button, since the ini held one; its name and path go straight into
        // the table cells.
        dialog.BBSetup->item(1, frmButtonBarSetup::NameColumn)->setText(QStringLiteral("Second"));
        dialog.BBSetup->item(1, frmButtonBarSetup::PathColumn)->setText(QStringLiteral("/second"));
        dialog.OK->click();
    });
    m_h->window->controls().mnuBottonBar->trigger();
    QCOMPARE(m_opened, QStringList{QStringLiteral("Button Bar Setup")});
    const CommandBar& bar = *m_h->window->controls().fpOutlookBar1;
    QCOMPARE(bar.itemCount(), 2);
    QCOMPARE(bar.itemCaption(1), QStringLiteral("Second"));
    // The harness state is expected to count both buttons too, not just the bar.
    QCOMPARE(m_h->state.buttonCount(), 2);
}

void TestSetupMenu::buttonBarReloadedAfterCancel()
{
    // The file changes while the dialog is open; Cancel writes nothing, and
    // the bar shows what the file holds.
    onDialog<frmButtonBarSetup>([this](frmButtonBarSetup& dialog) {
        // Three buttons are on disk before Cancel; a bar of three items ending in "C" shows the
        // added row was dropped and the window reread the file.
        writeIni("[Buttons]\nNumButtons=3\nButtonName1=A\nButtonName2=B\nButtonName3=C\n");
        dialog.AddButton->click();
        dialog.Cancel->click();
    });
    m_h->window->controls().mnuBottonBar->trigger();
    const CommandBar& bar = *m_h->window->controls().fpOutlookBar1;
    QCOMPARE(bar.itemCount(), 3);
    QCOMPARE(bar.itemCaption(2), QStringLiteral("C"));
}

void TestSetupMenu::configurationReloadsFolderSettings_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TestSetupMenu::configurationReloadsFolderSettings()
{
    QFETCH(bool, ok);
    // This folder does not exist yet; after OK it is expected to be created, after Cancel to stay
    // absent.
    const QString print = m_h->dir.filePath(QStringLiteral("new-print"));
    onDialog<frmDirectorySettings>([&](frmDirectorySettings& dialog) {
        dialog.PrintDirectory->setText(print);
        dialog.HR->setText(QStringLiteral("777"));
        QTest::keyClicks(dialog.SmtpPassword, QStringLiteral("pw"));
        // A value changed elsewhere meanwhile is read again after Cancel; OK
        // stores the dialog's own value over it.
        m_h->settings->setText(QStringLiteral("LowRes"), QStringLiteral("222"));
        (ok ? dialog.OK : dialog.Cancel)->click();
    });
    m_h->window->controls().mnuSelDirectories->trigger();
    QCOMPARE(m_opened, QStringList{QStringLiteral("Directory Settings")});
    const ViewerContext& context = m_h->window->context();
    // On OK, 300 is the dialog's own LowRes written over the 222 set meanwhile; after Cancel 222
    // is read back. 900 is the HiRes in force before the dialog.
    QCOMPARE(context.sizes.lowRes, ok ? 300 : 222);
    QCOMPARE(context.sizes.hiRes, ok ? 777 : 900);
    QCOMPARE(m_h->state.PrintDirectory == print, ok);
    QCOMPARE(QFileInfo(print).isDir(), ok);
    // The password typed as keys is stored only on OK; after Cancel the store yields an empty
    // string.
    QCOMPARE(MailServerSettings::password(m_passwords), ok ? QStringLiteral("pw") : QString());
}

void TestSetupMenu::thumbnailSetupStoresOnOk()
{
    onDialog<frmThumbSetup>([](frmThumbSetup& dialog) {
        dialog.ThumbSize->setText(QStringLiteral("64"));
        dialog.ShowCaption->setChecked(true);
        dialog.OKButton->click();
    });
    m_h->window->controls().mnuThumb->trigger();
    QCOMPARE(m_opened, QStringList{QStringLiteral("Thumbnail Setup")});
    // The dialog writes through the harness's own store, so the values show there without
    // rereading the file.
    QCOMPARE(m_h->settings->text(QStringLiteral("ThumbSize")), QStringLiteral("64"));
    QCOMPARE(m_h->settings->text(QStringLiteral("ThumbShowCaption")), QStringLiteral("1"));
}

QTEST_MAIN(TestSetupMenu)
#include "tst_setupmenu.moc"
