#pragma once

#include "core/files/FilePatterns.h"
#include "core/settings/SettingsStore.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppPaths;
class FolderBrowserView;
class ImageView;
class PreviewLoader;
class QAbstractButton;
class QAbstractItemView;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QVBoxLayout;
class QImage;
class QLineEdit;
class SettingsStore;

// One file handed to the host's list by Add / Add All: the name the list shows
// and the full path.
struct PickedFile {
    QString name;
    QString path;
    bool operator==(const PickedFile&) const = default;
};

// How a host window sets up its copy of the picture browser panel.
struct FileBrowserSettings {
    enum class FileTypes {
        Six,   // Jpg, Gif, Play List, Tif, Bmp, PNG; the panel builds the pattern list
        // Jpg and Gif only, starting unticked: the host connects typeBoxClicked,
        // sets the boxes with setTypeBoxValue and applies its own pattern with
        // setFileExts.
        Two,
        None,  // no type boxes and no pattern box
    };
    enum class StartFolder {
        ShellFolderSetting,  // the folder named by the setting ShellFolder
        ParentOfRecentName,  // the folder holding the path in the setting RecentName
        Home,                // the view's own start: the home folder
    };

    FileTypes fileTypes = FileTypes::Six;
    // Folder buttons shown (FolderButton flags). Network is hidden anyway when
    // the system has no mounted network share.
    int buttons = 0x7f;
    // Where Desktop goes; empty: the user's desktop folder (home when missing).
    QString desktopFolder;
    StartFolder startFolder = StartFolder::ShellFolderSetting;
    // Start-up pattern of six-type hosts: the TIF pattern as the picture
    // picker writes it (" *.TIF "); the mail picker uses "*.TIF ".
    QString startupTifPattern = QStringLiteral(" *.TIF ");
    // Whether the panel shows the folder text, the preview, and handles the
    // view's selection (recent location, CurrentPath, preview). The folder
    // picker has none of them.
    bool folderText = true;
    bool preview = true;
    bool handleViewEvents = true;
    // The view mode comes from the setting DirSetting (else: list).
    bool viewModeFromSetting = true;
    // Only folders in the view (the folder picker may want this).
    bool foldersOnly = false;
    // Buttons in a column right of the view instead of a row above it.
    bool buttonsBeside = false;
    // Add / Add All turn a selected play-list file (.lst) into its pictures.
    bool expandPlayLists = true;
    // What a double click on a file does besides the view's own handling
    // (path of the file); empty: nothing.
    std::function<void(const QString&)> onFileDoubleClick;
    // The host's list that Add and Add All extend; called once per Add with
    // every picked file, in view order, never with an empty list.
    std::function<void(const QList<PickedFile>&)> addToList;
};

// The picture browser panel: folder buttons, folder text, a folder view over
// QFileSystemModel (list, details or thumbnails from DirSetting), the file-type
// boxes that narrow the view to picture patterns, and a preview of the
// selected picture. Built once per host window with FileBrowserSettings; the
// constructor runs the start-up: view mode from DirSetting, type boxes from
// JPG/GIF/PlayList/TIF/PNG/BMP, the start-up pattern list, the start folder.
//
// Everything but the setting CurrentPath (written at each selection change
// as the folder of the selected file, with a trailing '/') lives in the panel
// and goes with it. Nothing here shows a message: a folder that cannot be
// read shows empty, a folder that disappears is replaced by its nearest
// existing parent, a file that is not a picture gives no preview.
//
// Layout: a row of buttons (or a column beside the view), folder text, view
// and type frame. The host adds the preview (preview()) to its own layout
// before the window shows; a host that does not gets it beside the view.
class FileBrowserPanel : public QWidget {
    Q_OBJECT
public:
    enum FolderButton {
        Desktop = 0x01,
        DriveC = 0x02,      // "C Drive": the file-system root
        MyComputer = 0x04,  // the mounted volumes
        Network = 0x08,     // the mounted network shares
        Recent = 0x10,
        Up = 0x20,          // "Folder Up"
        PlayLists = 0x40,   // the program's PlayList folder
    };
    enum class ItemScope { Selected = 1, All = 2 };
    // Values of DirSetting.
    enum ViewMode { Icons = 1, SmallIcons = 2, List = 3, Details = 4, Thumbnails = 5 };
    // Names of the virtual folders (the folder text shows them).
    static constexpr const char* kMyComputerName = "My Computer";
    static constexpr const char* kNetworkName = "Network";

    FileBrowserPanel(SettingsStore& settings, const AppPaths& paths,
                     FileBrowserSettings hostSettings, QWidget* parent = nullptr);
    ~FileBrowserPanel() override;

    // --- folder ---
    // Shows the folder (a file path shows the file's folder). A missing folder
    // shows its nearest existing parent; the names "My Computer" and
    // "Network" (the folder text there) show those places. False when nothing
    // could be shown (an empty or relative text).
    bool showFolder(const QString& path);
    // The folder shown: its path, empty for My Computer / Network.
    QString currentFolder() const;
    // The path, or the name of a folder without a path ("My Computer").
    QString folderName() const;
    // What the folder text box holds (the host stores it as ShellFolder).
    QString folderText() const;
    // Runs a folder button as its click does.
    void goTo(FolderButton button);
    bool buttonShown(FolderButton button) const;

    // --- view ---
    void setViewMode(int dirSetting);
    int viewMode() const { return m_viewMode; }
    // Selects the files and folders of the shown folder with these paths
    // (others are ignored); the selection change runs as a click would.
    void selectPaths(const QStringList& paths);
    // Every selected item (files and folders, volume roots in My Computer),
    // full paths in view order.
    QStringList selectedPaths() const;

    // --- Add / Add All ---
    // The files of the scope in view order, folders passed over. Add All lists
    // the shown folder's files through the pattern list straight from the
    // disk, so it is complete at once for folders of any size. With
    // expandPlayLists a .lst file gives, in its place, the lines of the play
    // list that are absolute paths of existing files (none when it cannot be
    // read). Never anything that is not a file path.
    QList<PickedFile> pickedFiles(ItemScope scope) const;
    // pickedFiles() handed to addToList when not empty; gives the number handed.
    int addSelected();
    int addAll();

    // --- file types and patterns ---
    // 0 unticked, 1 ticked, 2 greyed (counts as not ticked); 0 for a type the
    // host does not offer.
    int typeBoxValue(FilePatterns::Type type) const;
    // Sets a box as the settings do at start-up: a changed value runs its click.
    void setTypeBoxValue(FilePatterns::Type type, int value);
    // The pattern list built by the last click or start-up.
    QString patternList() const { return m_patternList; }
    // The pattern box: setting a changed text applies it to the view (patterns
    // separated by blanks, case ignored; an empty text shows every file).
    QString fileExts() const { return m_fileExts; }
    void setFileExts(const QString& text);
    // What the view got last: the pattern text and the filter mode (3 once a
    // non-empty pattern was applied, 0 before).
    QString filePattern() const { return m_filePattern; }
    int filterMode() const { return m_filterMode; }

    // --- selection state ---
    QString recentLocation() const { return m_recentLocation; }
    void setRecentLocation(const QString& location) { m_recentLocation = location; }
    QString previewPath() const { return m_previewPath; }
    // A host's own list that takes the folder view's place while it is shown
    // (showViewStandIn(true)); the panel's other controls stay where they are.
    void setViewStandIn(QWidget* standIn);
    void showViewStandIn(bool shown);
    // For a host whose own list chose the file: makes it the preview path and shows it in the preview (read
    // again from the disk, also when it is shown already).
    void previewFile(const QString& path);
    // True while the preview picture is being read.
    bool previewLoading() const;

    // Stores the type boxes (JPG, GIF, BMP, PlayList, TIF, PNG as "0"/"1"/"2")
    // and the folder text as ShellFolder.
    void storeSettings();

    // --- controls, for hosts that place or drive them ---
    ImageView* preview() const;  // null without preview
    QAbstractItemView* view() const;
    QLineEdit* folderTextBox() const { return m_folderText; }
    QAbstractButton* button(FolderButton button) const;
    QCheckBox* typeBox(FilePatterns::Type type) const;

signals:
    void folderChanged(const QString& folderName);
    // After the selection handling (recent location, CurrentPath, preview started).
    void selectionHandled();
    // The preview shows the picture of this path (not emitted for a file that
    // is not a picture).
    void previewShown(const QString& path);
    void itemActivated(const QString& path);
    // A type box was clicked (after the six-type pattern list was rebuilt).
    void typeBoxClicked(FilePatterns::Type type);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildButtons();
    void buildTypeBoxes();
    void startUp();
    void onTypeBoxClicked(FilePatterns::Type type);
    void onFolderChanged();
    void onSelectionChanged();
    void onItemActivated(const QString& path, bool isFolder);
    void onFolderTextEntered();
    void showPreview();
    void onPreviewLoaded(const QString& path, const QImage& picture);
    QSize previewReadSize() const;

    SettingsStore& m_settings;
    // While the panel is shown, what it stores (the selection's folder at
    // every selection, the type boxes) is kept and written once as it hides.
    std::optional<SettingsStore::Batch> m_settingsWrites;
    const AppPaths& m_paths;
    const FileBrowserSettings m_host;

    FolderBrowserView* m_view = nullptr;
    QLineEdit* m_folderText = nullptr;
    QGroupBox* m_typeFrame = nullptr;
    QHBoxLayout* m_outer = nullptr;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_standIn;
    QHash<int, QAbstractButton*> m_buttons;
    QHash<int, QCheckBox*> m_typeBoxes;
    QPointer<ImageView> m_preview;
    std::unique_ptr<PreviewLoader> m_previewLoader;

    int m_viewMode = List;
    QString m_recentLocation;
    QString m_previewPath;
    QString m_shownPreview;
    QString m_patternList;
    QString m_fileExts;
    QString m_filePattern;
    int m_filterMode = 0;
};
