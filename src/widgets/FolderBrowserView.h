#pragma once

#include "core/files/FilePatterns.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class FolderThumbnailModel;
class QAbstractItemView;
class QFileSystemModel;
class QFileSystemWatcher;
class QListView;
class QModelIndex;
class QStackedLayout;
class QStandardItemModel;
class QTreeView;

// The folder view of the picture browser: the items of one folder over
// QFileSystemModel, shown as icons, a list, details or thumbnails, with
// extended selection; or, in place of a folder, the mounted volumes ("My
// Computer") or the mounted network shares ("Network"). Activating a folder
// or volume opens it. A folder that disappears while shown is replaced by its
// nearest existing parent.
class FolderBrowserView : public QWidget {
    Q_OBJECT
public:
    enum class Place { Folder, MyComputer, Network };
    struct Item {
        QString name;  // as the view shows it
        QString path;  // full path (a volume's mount point)
        bool isFolder = false;
    };

    explicit FolderBrowserView(bool foldersOnly, QWidget* parent = nullptr);
    ~FolderBrowserView() override;

    // Shows an existing folder; false (and nothing changes) otherwise.
    bool setFolder(const QString& path);
    void showVolumes(Place place);
    Place place() const { return m_place; }
    // The folder shown; empty in My Computer and Network.
    QString folderPath() const { return m_place == Place::Folder ? m_folder : QString(); }

    void setNameFilters(const QStringList& patterns);
    QStringList nameFilters() const;
    // 1 icons, 2 small icons, 3 list, 4 details, 5 thumbnails; others: list.
    void setViewMode(int mode);

    // The selected items in view order; firstSelected() is the first of them.
    QList<Item> selectedItems() const;
    std::optional<Item> firstSelected() const;
    // Selects the items of the shown folder with these paths.
    void selectPaths(const QStringList& paths);
    // How the folder's items are sorted (the details view's column).
    FilePatterns::SortKey sortKey() const;
    bool sortDescending() const;

    QAbstractItemView* currentView() const;
    QFileSystemModel* fileModel() const { return m_files; }

    // The folder itself when it exists, else its nearest existing parent,
    // else the empty text.
    static QString nearestExistingFolder(const QString& path);

signals:
    void folderChanged();
    void selectionChanged();
    void activated(const FolderBrowserView::Item& item);
    void doubleClicked(const FolderBrowserView::Item& item);

private:
    void buildViews();
    void fillVolumes(Place place);
    void applyRoot();
    void onActivated(const QModelIndex& index);
    void onDoubleClicked(const QModelIndex& index);
    void onWatchedFolderChanged();
    // Tells the thumbnails which items the list shows.
    void updateSeenThumbnails();
    Item itemAt(const QModelIndex& index) const;
    QList<int> selectedRows() const;

    QFileSystemModel* m_files = nullptr;
    FolderThumbnailModel* m_thumbnails = nullptr;
    QStandardItemModel* m_volumes = nullptr;
    QFileSystemWatcher* m_watcher = nullptr;
    QStackedLayout* m_stack = nullptr;
    QListView* m_list = nullptr;
    QTreeView* m_details = nullptr;
    QTreeView* m_volumeView = nullptr;

    Place m_place = Place::Folder;
    QString m_folder;
    int m_mode = 3;
};
