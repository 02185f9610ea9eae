/*
 * Wires the three Setup menu items to their dialogs. Each handler builds its dialog on the stack
 * over the window of fpOutlookBar1 and hands it to m_run, which is a modal exec unless replaced.
 * It then reloads whatever the dialog may have changed. The runner, the password store and the
 * folder-picker opener are fields so they can be swapped before a menu item is triggered.
 */
#include "viewer/ViewerSetupMenu.h"

#include "core/settings/SecretServicePasswordStore.h"
#include "viewer/ViewerCommandBar.h"
#include "viewer/ViewerContext.h"
#include "viewer/ViewerControls.h"
#include "viewer/frmDirectorySettings.h"
#include "viewer/frmThumbSetup.h"
#include "widgets/CommandBar.h"

#include <QAction>

ViewerSetupMenu::ViewerSetupMenu(ViewerContext& context, ViewerCommandBar& commandBar, QObject* parent)
    : QObject(parent), m_context(context), m_commandBar(commandBar),
      m_run([](QDialog& dialog) { dialog.exec(); }), m_passwords(&SecretServicePasswordStore::program())
{
    const ViewerControls& ui = m_context.ui;
    connect(ui.mnuBottonBar, &QAction::triggered, this, &ViewerSetupMenu::ButtonBarSetup);
    connect(ui.mnuSelDirectories, &QAction::triggered, this, &ViewerSetupMenu::Configuration);
    connect(ui.mnuThumb, &QAction::triggered, this, &ViewerSetupMenu::ThumbnailSetup);
}

QWidget* ViewerSetupMenu::window() const
{
    return m_context.ui.fpOutlookBar1->window();
}

void ViewerSetupMenu::ButtonBarSetup()
{
    {
        frmButtonBarSetup dialog(m_context.paths, m_context.settings, m_context.state, m_context.messages,
                                 window());
        // Only a non-empty opener replaces the dialog's own frmSelectDir default.
        if (m_openFolderPicker)
            dialog.setFolderPickerOpener(m_openFolderPicker);
        m_run(dialog);
    }
    // Also after Cancel: the bar shows what the file holds.
    m_commandBar.LoadButtonBar();
}

void ViewerSetupMenu::Configuration()
{
    {
        frmDirectorySettings dialog(m_context.settings, m_context.messages, *m_passwords, window());
        m_run(dialog);
    }
    // Runs whatever the outcome, because the result of m_run is never looked at.
    m_context.loadDirectorySettings();
}

void ViewerSetupMenu::ThumbnailSetup()
{
    frmThumbSetup dialog(m_context.settings, m_context.messages, window());
    m_run(dialog);
}
