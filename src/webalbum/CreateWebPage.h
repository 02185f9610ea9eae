#pragma once

#include <QDialog>

#include <functional>

class AlbumListModel;
class AppPaths;
class FileBrowserPanel;
class ImageView;
class Messages;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;
class SettingsStore;
struct AppState;

// The web album window ("Select Images"): the picture browser panel,
// narrowed to the low resolution web copies, the album list with its title,
// caption and path per picture, the preview, turning of a picture with its
// medium and high versions, and the page settings. OK writes the page
// (AlbumPageGenerator) and closes the window; Cancel closes it and stores
// nothing.
//
// Opening clears ListReady, so the viewer's next Next or Previous starts
// again at the first picture.
class CreateWebPage : public QDialog {
    Q_OBJECT
public:
    CreateWebPage(AppState& state, SettingsStore& settings, const AppPaths& paths, Messages& messages,
                  QWidget* parent = nullptr);
    ~CreateWebPage() override;

    FileBrowserPanel& panel() const { return *m_panel; }
    AlbumListModel& album() const { return *m_album; }
    QString previewPath() const { return m_previewPath; }
    QString startFolderText() const { return m_startFolder; }

    // The buttons, as their clicks run them.
    void Add();
    void AddAll();
    void RemoveAll();
    void RemoveSelected();
    // A click on an album row previews its picture; a double click opens the
    // caption dialog for it.
    void rowClicked(int row);
    void editCaption(int row);
    void RotateLeftClicked();
    void RotateRightClicked();
    void BrowseOuputDirClicked();
    void BrowseTemplateFileClicked();
    // The template chosen in the open-file dialog.
    void templateChosen(const QString& path);
    void OkClicked();

    // How the window shows its dialogs; tests replace them.
    // The folder picker: leaves its folder in SelectedDirectory.
    std::function<void(QWidget* parent)> runFolderPicker;
    // The open-file dialog: the chosen file, or empty.
    std::function<QString(QWidget* parent)> chooseTemplateFile;
    // The caption dialog, shown modally.
    std::function<void(QDialog& dialog)> runCaptionDialog;

    QTableView* List1 = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* AddAllButton = nullptr;
    QPushButton* RemoveAllButton = nullptr;
    QPushButton* RemoveSelectedButton = nullptr;
    QPushButton* RotateLeft = nullptr;
    QPushButton* RotateRight = nullptr;
    QCheckBox* MovePlaced = nullptr;
    QLineEdit* PageName = nullptr;
    QLineEdit* ImagesSub = nullptr;
    QLineEdit* WebPageTemplate = nullptr;
    QLineEdit* OutputDirectory = nullptr;
    QPushButton* BrowseTemplateFile = nullptr;
    QPushButton* BrowseOuputDir = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;

private:
    void buildLayout();
    void openingSteps();
    void showPreview(const QString& path);
    void turnPreviewed(int quarters);
    int selectedRow() const;
    QString firstViewItem() const;
    void storeSettings();

    AppState& m_state;
    SettingsStore& m_settings;
    const AppPaths& m_paths;
    Messages& m_messages;
    FileBrowserPanel* m_panel = nullptr;
    AlbumListModel* m_album = nullptr;
    QString m_previewPath;
    QString m_startFolder;
    bool m_scopeAll = false;
};
