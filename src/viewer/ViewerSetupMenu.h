#pragma once

#include "viewer/frmButtonBarSetup.h"

#include <QObject>

#include <functional>

class PasswordStore;
class QDialog;
class QWidget;
class ViewerCommandBar;
class ViewerContext;

// The main window's Setup menu: "Button Bar Setup", "Configuration" and
// "Thumbnail Setup" open their settings dialogs modally. After the button-bar
// setup the command bar is reloaded, and after the configuration the folder
// and size settings, however the dialog was closed; the thumbnail settings
// apply the next time the thumbnails are filled.
class ViewerSetupMenu : public QObject {
    Q_OBJECT
public:
    // Runs a dialog until it closes.
    using DialogRunner = std::function<void(QDialog& dialog)>;

    // Connects the three menu items.
    ViewerSetupMenu(ViewerContext& context, ViewerCommandBar& commandBar, QObject* parent = nullptr);

    void ButtonBarSetup();
    void Configuration();
    void ThumbnailSetup();

    // QDialog::exec by default; tests act on the dialog instead.
    void setDialogRunner(DialogRunner runner) { m_run = std::move(runner); }
    // The program's secret-service store by default.
    void setPasswordStore(PasswordStore& store) { m_passwords = &store; }
    // The folder picker of the button-bar setup; its own default when empty.
    void setFolderPickerOpener(frmButtonBarSetup::FolderPickerOpener opener) { m_openFolderPicker = std::move(opener); }

private:
    QWidget* window() const;

    ViewerContext& m_context;
    ViewerCommandBar& m_commandBar;
    DialogRunner m_run;
    PasswordStore* m_passwords;
    frmButtonBarSetup::FolderPickerOpener m_openFolderPicker;
};
