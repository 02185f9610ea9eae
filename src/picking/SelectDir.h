#pragma once

#include <QDialog>

class AppPaths;
class FileBrowserPanel;
class QPushButton;
class SettingsStore;
struct AppState;

// The folder picker ("Select Directory"): a folder view with the Desktop,
// C Drive, My Computer and Folder Up buttons. It opens at the folder holding
// the folder chosen last (setting RecentName). The result is the shared text
// SelectedDirectory, read by the caller after the window closes:
// - OK with a folder selected: that folder; with a file selected: the file's
//   folder. Either is remembered as RecentName.
// - OK with nothing selected, Cancel, the close box: the empty text.
class frmSelectDir : public QDialog {
    Q_OBJECT
public:
    // What the view lists: the folder's files too, or only its folders, with
    // the shown folder's path above them.
    enum class Shows { FoldersAndFiles, FoldersWithPath };

    frmSelectDir(AppState& state, SettingsStore& settings, const AppPaths& paths,
                 QWidget* parent = nullptr, Shows shows = Shows::FoldersAndFiles);
    ~frmSelectDir() override;

    FileBrowserPanel& panel() const { return *m_panel; }

    // The folder the selection stands for; empty with nothing selected.
    QString selectedFolder() const;
    void OkClicked();
    // Cancel and the close box.
    void reject() override;

    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;

private:
    AppState& m_state;
    SettingsStore& m_settings;
    FileBrowserPanel* m_panel = nullptr;
};
