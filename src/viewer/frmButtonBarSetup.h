#pragma once

#include "core/settings/ButtonSetupTable.h"
#include "core/settings/IniFile.h"

#include <QDialog>
#include <QList>

#include <functional>

class AppPaths;
class Messages;
class QPushButton;
class QTableWidget;
class SettingsStore;
struct AppState;

// "Button Bar Setup": one grid row per user button of the command bar, with
// its caption, folder (typed, or chosen with the row's Browse button), type,
// Send List tick, resolution and quality. Reads section Buttons of LMV.INI
// when it opens and rewrites the section whole on OK, in grid order; Cancel
// and the close box write nothing. A resolution or quality that is not a
// whole number in its range is refused on OK with a message naming it.
class frmButtonBarSetup : public QDialog {
    Q_OBJECT
public:
    // Grid columns; the grid's row header stands before them.
    enum Column { NameColumn, PathColumn, BrowseColumn, TypeColumn, SendListColumn, ResolutionColumn,
                  QualityColumn, ColumnCount };

    // Shows the folder picker modally; the picker leaves the chosen folder
    // in state.SelectedDirectory, or empties it when cancelled.
    using FolderPickerOpener = std::function<void(QWidget* owner)>;

    frmButtonBarSetup(const AppPaths& paths, SettingsStore& settings, AppState& state, Messages& messages,
                      QWidget* parent = nullptr);

    // The program's folder picker (frmSelectDir) by default.
    void setFolderPickerOpener(FolderPickerOpener opener) { m_openFolderPicker = std::move(opener); }

    // The rows as the grid holds them now.
    QList<ButtonSetupRow> rows() const;
    // What the Browse button of a row does (0-based row).
    void browseRow(int row);
    // The Browse button of a row, or nullptr.
    QPushButton* browseButton(int row) const;

    QTableWidget* BBSetup = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;

private:
    void buildGrid();
    void appendRow(const ButtonSetupRow& row);
    void addRow();
    void deleteRow();
    void onOk();

    IniFile m_ini;
    AppState& m_state;
    Messages& m_messages;
    FolderPickerOpener m_openFolderPicker;
};
