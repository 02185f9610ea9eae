#pragma once

#include "core/thumbnails/ThumbnailLoader.h"

#include <QCache>
#include <QIdentityProxyModel>
#include <QImage>
#include <QPersistentModelIndex>
#include <QSet>
#include <QSize>
#include <QStringList>

class QFileSystemModel;

// Puts small pictures of picture files in place of their file icons, for the
// thumbnail view of a folder. Thumbnails are made by a ThumbnailLoader over
// the desktop's thumbnail cache, only for the items the view shows and
// those a screen or two around them (setSeenRows); work for items scrolled
// away is dropped. Made thumbnails are kept in a bounded cache and appear
// through dataChanged. While off, the file icons show.
class FolderThumbnailModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit FolderThumbnailModel(QFileSystemModel* source, QObject* parent = nullptr);

    void setThumbnailsOn(bool on);
    bool thumbnailsOn() const { return m_on; }
    void setThumbnailSize(const QSize& size);
    QSize thumbnailSize() const { return m_size; }
    // The size every item asks for (icon views lay out all items alike
    // without asking each one); an invalid size leaves it to the view.
    void setItemSizeHint(const QSize& size) { m_itemSize = size; }
    // The children of root that the view shows now (first > last: none).
    void setSeenRows(const QModelIndex& root, int first, int last);
    // Drops the work not begun (a new folder is shown).
    void dropPending();

    ThumbnailLoader& loader() { return m_loader; }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void restartLoader();
    void onReady(const QList<ThumbnailLoader::Thumbnail>& batch);

    QFileSystemModel* m_files;
    bool m_on = false;
    QSize m_size{96, 96};
    QSize m_itemSize;
    ThumbnailLoader m_loader;
    // The paths handed to the loader, by row of m_root; empty for items
    // that need no thumbnail made.
    QStringList m_loaderPaths;
    QPersistentModelIndex m_root;
    bool m_rowsChanged = true;
    QCache<QString, QImage> m_thumbnails{600};
    QSet<QString> m_failed;
};
