/*
 * Proxy over the QFileSystemModel that, while thumbnails are on, shows made thumbnails as the
 * decoration of picture files. m_loaderPaths lists the shown root's rows in proxy order, with
 * empty entries for rows the loader should skip. The loader works from this list by row, and its
 * results come back by row and are mapped through the list to paths. Results go into m_thumbnails
 * or, for null images, m_failed. Any row change marks the list stale, and the next setSeenRows
 * rebuilds it. dropPending empties the list and the loader's work, and setFolder calls it.
 */
#include "widgets/FolderThumbnailModel.h"

#include <QFileSystemModel>
#include <QIcon>
#include <QPixmap>

namespace {

// Goes by suffix only, ignoring case: "A.JPG" matches, while "/p.d/file" checks "d/file" and
// fails. An empty path gives false.
bool looksLikePicture(const QString& path)
{
    static const QStringList kSuffixes = {QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                          QStringLiteral("jpe"), QStringLiteral("gif"),
                                          QStringLiteral("bmp"), QStringLiteral("png"),
                                          QStringLiteral("tif"), QStringLiteral("tiff")};
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && kSuffixes.contains(path.mid(dot + 1).toLower());
}

} // namespace

FolderThumbnailModel::FolderThumbnailModel(QFileSystemModel* source, QObject* parent)
    : QIdentityProxyModel(parent), m_files(source), m_loader(this)
{
    setSourceModel(source);
    // The loader starts stopped because thumbnails are off until setThumbnailsOn(true).
    m_loader.stop();
    connect(&m_loader, &ThumbnailLoader::thumbnailsReady, this, &FolderThumbnailModel::onReady);
    // Rows that come, go or move change the list the loader works on.
    const auto rowsChanged = [this] { m_rowsChanged = true; };
    connect(this, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(this, &QAbstractItemModel::rowsMoved, this, rowsChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, rowsChanged);
    connect(this, &QAbstractItemModel::modelReset, this, rowsChanged);
}

void FolderThumbnailModel::setThumbnailsOn(bool on)
{
    // Repeating the current state returns early, so the loader is not resumed or stopped twice.
    if (m_on == on)
        return;
    // The view that switches its mode lays out and repaints its items anew,
    // asking for their decorations and telling the rows it shows.
    m_on = on;
    if (on)
        m_loader.resume();
    else
        m_loader.stop();
}

// Thumbnails and failures made at the old size are dropped, and every row is considered again.
void FolderThumbnailModel::setThumbnailSize(const QSize& size)
{
    if (size == m_size)
        return;
    m_size = size;
    m_thumbnails.clear();
    m_failed.clear();
    dropPending();
}

void FolderThumbnailModel::dropPending()
{
    m_loaderPaths.clear();
    // Starting with an empty list clears the loader's work. The flag makes the next setSeenRows
    // rebuild the list.
    m_loader.start({}, m_size);
    m_rowsChanged = true;
}

void FolderThumbnailModel::setSeenRows(const QModelIndex& root, int first, int last)
{
    if (!m_on)
        return;
    // A new root, such as another folder, rebuilds the list even when no rows changed.
    if (m_rowsChanged || root != m_root) {
        m_root = root;
        restartLoader();
    }
    m_loader.setSeenRange(first, last);
    // Thumbnails dropped from memory are made again (from the thumbnail cache).
    for (int row = qMax(0, first); row <= last && row < m_loaderPaths.size(); ++row) {
        const QString& path = m_loaderPaths.at(row);
        if (!path.isEmpty() && !m_thumbnails.contains(path) && !m_failed.contains(path))
            m_loader.request(row);
    }
}

void FolderThumbnailModel::restartLoader()
{
    m_rowsChanged = false;
    QStringList paths;
    const int count = rowCount(m_root);
    paths.reserve(count);
    for (int row = 0; row < count; ++row) {
        const QModelIndex item = mapToSource(index(row, 0, m_root));
        const QString path = m_files->isDir(item) ? QString() : m_files->filePath(item);
        // Folders, non-pictures, failed paths and ones already made stay empty. The list therefore
        // changes once thumbnails are made, and the next rebuild restarts the loader.
        const bool wanted = looksLikePicture(path) && !m_failed.contains(path) && !m_thumbnails.contains(path);
        paths.append(wanted ? path : QString());
    }
    // The same items in the same order: the work under way goes on.
    if (paths == m_loaderPaths)
        return;
    m_loaderPaths = paths;
    m_loader.start(m_loaderPaths, m_size);
}

QVariant FolderThumbnailModel::data(const QModelIndex& index, int role) const
{
    // The item size hint applies to column 0 only, and only while set by the icon modes.
    if (role == Qt::SizeHintRole && m_itemSize.isValid() && index.column() == 0)
        return m_itemSize;
    if (!m_on || role != Qt::DecorationRole || index.column() != 0)
        return QIdentityProxyModel::data(index, role);
    const QModelIndex sourceIndex = mapToSource(index);
    // Folders, and files without a made thumbnail, keep the source model's icon.
    if (!m_files->isDir(sourceIndex))
        if (const QImage* thumbnail = m_thumbnails.object(m_files->filePath(sourceIndex)))
            return QIcon(QPixmap::fromImage(*thumbnail));
    return QIdentityProxyModel::data(index, role);
}

void FolderThumbnailModel::onReady(const QList<ThumbnailLoader::Thumbnail>& batch)
{
    for (const ThumbnailLoader::Thumbnail& made : batch) {
        // value() gives empty for a row past the list's end, so such results are skipped along
        // with skipped rows.
        const QString path = m_loaderPaths.value(made.row);
        if (path.isEmpty())
            continue;
        // A failed path is not asked for again until the thumbnail size changes.
        if (made.image.isNull()) {
            m_failed.insert(path);
            continue;
        }
        m_thumbnails.insert(path, new QImage(made.image));
        // The path is mapped to its current proxy index, so the repaint reaches the row even after
        // sorting moved it.
        const QModelIndex item = mapFromSource(m_files->index(path));
        if (item.isValid())
            emit dataChanged(item, item, {Qt::DecorationRole});
    }
}
