/*
 * Stacks three views: a list view and a details tree, both over the thumbnail proxy of one
 * QFileSystemModel, and a tree over a standard item model of mounted volumes or network shares.
 * The list and details views share one selection model. m_place decides which selection answers
 * the selection methods: the shared one in Folder, the volume view's elsewhere. setFolder
 * re-points the watcher, clears pending thumbnails and the selection, roots both file views at the
 * folder and re-applies the view mode. A watcher notice that finds the folder gone moves to its
 * nearest existing parent. The list view reports scrolls, layouts and show/hide, so the thumbnail
 * model learns which rows are on screen.
 */
#include "widgets/FolderBrowserView.h"

#include "core/files/MountedVolumes.h"
#include "widgets/FolderThumbnailModel.h"
#include "widgets/VisibleRows.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>
#include <functional>

namespace {

// Role on a volume's name item that holds its root path; itemAt and selectPaths read it.
constexpr int kPathRole = Qt::UserRole + 1;
enum Page { ListPage = 0, DetailsPage = 1, VolumesPage = 2 };
// These values are the ints setViewMode takes.
enum Mode { Icons = 1, SmallIcons = 2, List = 3, Details = 4, Thumbnails = 5 };

// Each view selects whole rows, several at a time, with no editing and no dragging.
void prepareView(QAbstractItemView* view)
{
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setDragEnabled(false);
}

// A list view that says when the items it shows may have changed: after a
// scroll, a layout, and when it is shown or hidden.
class SeenItemsListView : public QListView {
public:
    // seenChanged may be empty; tell() then does nothing.
    SeenItemsListView(std::function<void()> seenChanged, QWidget* parent)
        : QListView(parent), m_seenChanged(std::move(seenChanged))
    {
    }
    // Says nothing more (its listener is going away).
    void silence() { m_seenChanged = nullptr; }

protected:
    // Called after the layout or size changes, when the rows on screen may differ.
    void updateGeometries() override
    {
        QListView::updateGeometries();
        tell();
    }
    void scrollContentsBy(int dx, int dy) override
    {
        QListView::scrollContentsBy(dx, dy);
        tell();
    }
    void showEvent(QShowEvent* event) override
    {
        QListView::showEvent(event);
        tell();
    }
    void hideEvent(QHideEvent* event) override
    {
        QListView::hideEvent(event);
        tell();
    }

private:
    void tell()
    {
        if (m_seenChanged)
            m_seenChanged();
    }

    std::function<void()> m_seenChanged;
};

} // namespace

// Ends in setViewMode(List) with m_place Folder, so the list page is shown before any folder is
// set.
FolderBrowserView::FolderBrowserView(bool foldersOnly, QWidget* parent) : QWidget(parent)
{
    m_files = new QFileSystemModel(this);
    m_files->setReadOnly(true);
    m_files->setNameFilterDisables(false);   // files that do not match are hidden, not greyed
    // Drives lets the model list drives at the top level; without QDir::Hidden, hidden entries are
    // not listed.
    QDir::Filters filters = QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives;
    if (!foldersOnly)
        filters |= QDir::Files;
    m_files->setFilter(filters);   // no QDir::CaseSensitive: patterns ignore case
    m_thumbnails = new FolderThumbnailModel(m_files, this);
    m_volumes = new QStandardItemModel(this);
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &FolderBrowserView::onWatchedFolderChanged);
    buildViews();
    setViewMode(List);
}

// The static_cast holds because buildViews creates m_list as a SeenItemsListView. Silencing it
// keeps the list's own later events from calling updateSeenThumbnails through the captured this.
FolderBrowserView::~FolderBrowserView()
{
    // The list outlives this part of the object (children go with QWidget).
    static_cast<SeenItemsListView*>(m_list)->silence();
}

void FolderBrowserView::buildViews()
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_details = new QTreeView(this);
    prepareView(m_details);
    m_details->setModel(m_thumbnails);
    m_details->setRootIsDecorated(false);
    m_details->setItemsExpandable(false);
    m_details->setUniformRowHeights(true);
    // Sorting goes through the proxy to the file model; sortKey and sortDescending read this
    // header's indicator.
    m_details->setSortingEnabled(true);
    m_details->sortByColumn(0, Qt::AscendingOrder);
    m_details->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_details->setColumnWidth(0, 240);

    // The callback captures this, which is why the destructor silences it.
    m_list = new SeenItemsListView([this] { updateSeenThumbnails(); }, this);
    prepareView(m_list);
    m_list->setModel(m_thumbnails);
    m_list->setUniformItemSizes(true);
    // Lays out items 500 at a time, so a large folder shows its first items before the layout is
    // complete.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(500);
    m_list->setResizeMode(QListView::Adjust);
    // Both views show the same items with one selection.
    QItemSelectionModel* own = m_list->selectionModel();
    // From here on, a selection made in either view is the same selection. Only the details
    // model's selectionChanged needs a connection. setSelectionModel does not delete the replaced
    // model, so it is deleted here.
    m_list->setSelectionModel(m_details->selectionModel());
    delete own;

    m_volumeView = new QTreeView(this);
    prepareView(m_volumeView);
    m_volumeView->setModel(m_volumes);
    m_volumeView->setRootIsDecorated(false);
    m_volumeView->setUniformRowHeights(true);

    // Inserted in the order of the Page values, so the page numbers match the stack indexes.
    m_stack->insertWidget(ListPage, m_list);
    m_stack->insertWidget(DetailsPage, m_details);
    m_stack->insertWidget(VolumesPage, m_volumeView);

    // All three views share the handlers; itemAt tells a volume row from a file row by the index's
    // model.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_list),
                                    static_cast<QAbstractItemView*>(m_details),
                                    static_cast<QAbstractItemView*>(m_volumeView)}) {
        connect(view, &QAbstractItemView::activated, this, &FolderBrowserView::onActivated);
        connect(view, &QAbstractItemView::doubleClicked, this, &FolderBrowserView::onDoubleClicked);
    }
    // The file selection keeps its rows while volumes are shown, so its signal only passes on in
    // Folder.
    connect(m_details->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_place == Place::Folder)
            emit selectionChanged();
    });
    connect(m_volumeView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_place != Place::Folder)
            emit selectionChanged();
    });
}

bool FolderBrowserView::setFolder(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir())
        return false;
    // Relative paths become absolute and are cleaned, so "/p/./q/" is stored as "/p/q".
    const QString folder = QDir::cleanPath(info.absoluteFilePath());
    // Only one folder is watched at a time; removePaths is called only with a non-empty list.
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    m_watcher->addPath(folder);
    m_folder = folder;
    m_place = Place::Folder;
    m_thumbnails->dropPending();
    // Cleared before the root changes, so no rows of the old folder stay selected.
    m_details->selectionModel()->clear();
    // Makes the model load this folder, so that index(m_folder) in applyRoot resolves to it.
    m_files->setRootPath(folder);
    applyRoot();
    // Switches the stack back from the volumes page to the page for the current mode, and
    // refreshes the seen thumbnail rows.
    setViewMode(m_mode);
    emit folderChanged();
    return true;
}

void FolderBrowserView::applyRoot()
{
    const QModelIndex root = m_thumbnails->mapFromSource(m_files->index(m_folder));
    m_list->setRootIndex(root);
    m_details->setRootIndex(root);
}

// Folder is ignored here: only setFolder enters that place. The volume list is rebuilt on each
// call.
void FolderBrowserView::showVolumes(Place place)
{
    if (place == Place::Folder)
        return;
    m_place = place;
    fillVolumes(place);
    m_stack->setCurrentIndex(VolumesPage);
    emit folderChanged();
}

void FolderBrowserView::fillVolumes(Place place)
{
    // clear() also drops the header labels, so they are set again right after.
    m_volumes->clear();
    m_volumes->setHorizontalHeaderLabels({tr("Name"), tr("Folder"), tr("Type")});
    const QList<MountedVolume> volumes =
        place == Place::Network ? MountedVolumes::networkShares() : MountedVolumes::all();
    const QIcon icon = style()->standardIcon(place == Place::Network ? QStyle::SP_DriveNetIcon
                                                                     : QStyle::SP_DriveHDIcon);
    // Each row holds the name (with the root path in kPathRole), the root path and the file system
    // type; no cell is editable.
    for (const MountedVolume& volume : volumes) {
        auto* name = new QStandardItem(icon, volume.name);
        name->setData(volume.rootPath, kPathRole);
        name->setEditable(false);
        auto* root = new QStandardItem(volume.rootPath);
        root->setEditable(false);
        auto* type = new QStandardItem(volume.fileSystemType);
        type->setEditable(false);
        m_volumes->appendRow({name, root, type});
    }
    m_volumeView->resizeColumnToContents(0);
}

void FolderBrowserView::setNameFilters(const QStringList& patterns)
{
    m_files->setNameFilters(patterns);
}

QStringList FolderBrowserView::nameFilters() const
{
    return m_files->nameFilters();
}

void FolderBrowserView::setViewMode(int mode)
{
    // Out-of-range modes fall back to List: 0 or 7 both become 3.
    if (mode < Icons || mode > Thumbnails)
        mode = List;
    m_mode = mode;
    m_thumbnails->setThumbnailsOn(mode == Thumbnails);
    // The list view keeps properties set once across its modes, so every
    // mode sets all of them.
    const int lineHeight = fontMetrics().height() + 4;
    switch (mode) {
    case Icons:
    case Thumbnails: {
        // Icons use 48x48, Thumbnails the model's size. With 48x48 and lineHeight 18, the grid
        // cell is 96x92 and the item size hint 88x84.
        const QSize icon = mode == Icons ? QSize(48, 48) : m_thumbnails->thumbnailSize();
        m_list->setViewMode(QListView::IconMode);
        m_list->setIconSize(icon);
        m_list->setGridSize(icon + QSize(48, 2 * lineHeight + 8));
        m_thumbnails->setItemSizeHint(icon + QSize(40, 2 * lineHeight));
        m_list->setFlow(QListView::LeftToRight);
        m_list->setWrapping(true);
        m_list->setWordWrap(true);
        break;
    }
    case SmallIcons:
    case List:
        // Uniform items (fast for huge folders) in columns wide enough for
        // usual picture names.
        m_list->setViewMode(QListView::ListMode);
        m_list->setIconSize(QSize(16, 16));
        // List cells are 220 wide and flow top to bottom, wrapping into columns. SmallIcons cells
        // are 160 wide and flow left to right, wrapping into rows. Both are one line high.
        m_list->setGridSize(QSize(mode == List ? 220 : 160, lineHeight));
        // An invalid size hint makes the proxy return the source's own size hint.
        m_thumbnails->setItemSizeHint(QSize());
        m_list->setFlow(mode == List ? QListView::TopToBottom : QListView::LeftToRight);
        m_list->setWrapping(true);
        m_list->setWordWrap(false);
        break;
    // Details leaves the list view as it was; only the stack page changes.
    default:
        break;
    }
    m_list->setMovement(QListView::Static);
    // In My Computer or Network the volumes page stays shown; the mode takes effect on the next
    // setFolder.
    if (m_place == Place::Folder)
        m_stack->setCurrentIndex(mode == Details ? DetailsPage : ListPage);
    updateSeenThumbnails();
}

void FolderBrowserView::updateSeenThumbnails()
{
    // m_list is null until buildViews assigns it, and nothing is sent while thumbnails are off.
    if (!m_list || !m_thumbnails->thumbnailsOn())
        return;
    // Thumbnails are made only for the items on screen and those around them.
    const VisibleRows seen = m_list->isVisible() ? VisibleRows::of(*m_list, m_list->rootIndex()) : VisibleRows();
    m_thumbnails->setSeenRows(m_list->rootIndex(), seen.first, seen.last);
}

QAbstractItemView* FolderBrowserView::currentView() const
{
    return qobject_cast<QAbstractItemView*>(m_stack->currentWidget());
}

// A volume index from any column reads its row's column 0. Volumes always count as folders, so
// activating one opens its root path.
FolderBrowserView::Item FolderBrowserView::itemAt(const QModelIndex& index) const
{
    if (index.model() == m_volumes) {
        const QModelIndex name = m_volumes->index(index.row(), 0);
        return {name.data().toString(), name.data(kPathRole).toString(), true};
    }
    const QModelIndex source = m_thumbnails->mapToSource(index.siblingAtColumn(0));
    return {m_files->fileName(source), m_files->filePath(source), m_files->isDir(source)};
}

// Row selection gives ranges that span every column, so only ranges starting at column 0 are
// counted, once per row. Sorting and de-duplicating turn ranges 5-6 and 2-3 into [2, 3, 5, 6].
QList<int> FolderBrowserView::selectedRows() const
{
    const QItemSelectionModel* selection =
        m_place == Place::Folder ? m_details->selectionModel() : m_volumeView->selectionModel();
    QList<int> rows;
    for (const QItemSelectionRange& range : selection->selection()) {
        if (range.left() != 0)
            continue;
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QList<FolderBrowserView::Item> FolderBrowserView::selectedItems() const
{
    QList<Item> items;
    const QList<int> rows = selectedRows();
    items.reserve(rows.size());
    for (const int row : rows) {
        // File rows are looked up under the details view's root, volume rows at the top level.
        const QModelIndex index = m_place == Place::Folder
            ? m_thumbnails->index(row, 0, m_details->rootIndex())
            : m_volumes->index(row, 0);
        if (index.isValid())
            items.append(itemAt(index));
    }
    return items;
}

// The first item is the one with the lowest selected row, the top-most in view order.
std::optional<FolderBrowserView::Item> FolderBrowserView::firstSelected() const
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    const QModelIndex index = m_place == Place::Folder
        ? m_thumbnails->index(rows.first(), 0, m_details->rootIndex())
        : m_volumes->index(rows.first(), 0);
    if (!index.isValid())
        return std::nullopt;
    return itemAt(index);
}

// Files outside the shown folder are skipped, and a volume matches by its root path, first match
// only. Each match selects its whole row. ClearAndSelect replaces the old selection, so a list
// with no matches clears it.
void FolderBrowserView::selectPaths(const QStringList& paths)
{
    QItemSelection selection;
    QModelIndex first;
    for (const QString& path : paths) {
        QModelIndex index;
        if (m_place == Place::Folder) {
            index = m_thumbnails->mapFromSource(m_files->index(path));
            // An unknown path gives an invalid index; it is skipped here or at the validity check
            // below.
            if (index.parent() != m_details->rootIndex())
                continue;
        } else {
            for (int row = 0; row < m_volumes->rowCount() && !index.isValid(); ++row) {
                if (m_volumes->index(row, 0).data(kPathRole).toString() == path)
                    index = m_volumes->index(row, 0);
            }
        }
        if (!index.isValid())
            continue;
        const QModelIndex last = index.siblingAtColumn(index.model()->columnCount(index.parent()) - 1);
        selection.select(index, last);
        if (!first.isValid() || index.row() < first.row())
            first = index;
    }
    QItemSelectionModel* model =
        m_place == Place::Folder ? m_details->selectionModel() : m_volumeView->selectionModel();
    // NoUpdate moves the current index to the top-most match without touching the selection before
    // select runs.
    if (first.isValid())
        model->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    model->select(selection, QItemSelectionModel::ClearAndSelect);
}

FilePatterns::SortKey FolderBrowserView::sortKey() const
{
    // Follows the file model's column order: 0 name, 1 size, 2 type, 3 date modified.
    switch (m_details->header()->sortIndicatorSection()) {
    case 1: return FilePatterns::SortKey::Size;
    case 2: return FilePatterns::SortKey::Type;
    case 3: return FilePatterns::SortKey::Date;
    default: return FilePatterns::SortKey::Name;
    }
}

bool FolderBrowserView::sortDescending() const
{
    return m_details->header()->sortIndicatorOrder() == Qt::DescendingOrder;
}

// activated is emitted before navigating. setFolder then opens a folder or volume, and changes
// nothing if the path is no longer a directory.
void FolderBrowserView::onActivated(const QModelIndex& index)
{
    const Item item = itemAt(index);
    emit activated(item);
    if (item.isFolder)
        setFolder(item.path);
}

void FolderBrowserView::onDoubleClicked(const QModelIndex& index)
{
    emit doubleClicked(itemAt(index));
}

// directoryChanged also fires when the folder's contents change; this acts only when the folder
// itself is gone. It falls back to the nearest parent, then the root, then home.
void FolderBrowserView::onWatchedFolderChanged()
{
    if (m_place != Place::Folder || QFileInfo(m_folder).isDir())
        return;
    const QString parent = nearestExistingFolder(m_folder);
    if (!setFolder(parent.isEmpty() ? QDir::rootPath() : parent))
        setFolder(QDir::homePath());
}

// Walks up with QFileInfo::path: for "/a/b/c" where only "/a" exists, it tries "/a/b" and then
// returns "/a". It returns empty when it reaches a path whose parent is itself.
QString FolderBrowserView::nearestExistingFolder(const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return {};
    QString folder = QDir::cleanPath(path);
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            return {};
        folder = parent;
    }
    return folder;
}
