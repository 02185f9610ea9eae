#pragma once

#include "widgets/FileBrowserPanel.h"

#include <QDialog>
#include <QStringList>

class AppPaths;
class Messages;
class PickListModel;
class QListView;
class QPushButton;
class QVBoxLayout;
class SettingsStore;

// The window the picture picker and the mail picture picker share: the
// picture browser panel, the list of picked pictures with its Add, Add All,
// Remove Selected and Remove All buttons, and OK and Cancel.
//
// The window works on its own list. Only an OK with a non-empty list hands
// the pictures, sorted by path (PathOrder), to the program's shared state;
// Cancel and the close box leave that state exactly as it was. The panel's
// type boxes and folder are stored as settings at every OK click; the
// panel writes what it stores to the settings file once, as it closes.
class PicturePicker : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kNothingPickedMessage = "You have not selected any pictures!";

    ~PicturePicker() override;

    FileBrowserPanel& panel() const { return *m_panel; }
    const PickListModel& pickList() const { return *m_model; }

    // The list buttons and the list, as the user clicks them.
    void Add();
    void AddAll();
    void RemoveSelected();
    void RemoveAll();
    // Stores the panel settings; refuses an empty list with a message (the
    // window stays open), else commits the sorted list and closes.
    void OkClicked();

    // Controls, for tests and for hosts.
    QListView* List1 = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* AddAllButton = nullptr;
    QPushButton* RemoveSelectedButton = nullptr;
    QPushButton* RemoveAllButton = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;

protected:
    PicturePicker(const QString& caption, FileBrowserSettings hostSettings, SettingsStore& settings,
                  const AppPaths& paths, Messages& messages, QWidget* parent);

    // The column under the list buttons where a host adds its own controls.
    QVBoxLayout& hostColumn() const { return *m_hostColumn; }
    SettingsStore& settings() const { return m_settings; }
    // Hands the sorted, non-empty list to the shared state; runs once, on OK.
    virtual void commit(const QStringList& sortedPaths) = 0;

private:
    void buildLayout();

    SettingsStore& m_settings;
    Messages& m_messages;
    FileBrowserPanel* m_panel = nullptr;
    PickListModel* m_model = nullptr;
    QVBoxLayout* m_hostColumn = nullptr;
};
