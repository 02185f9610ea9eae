#pragma once

#include <QCache>
#include <QIdentityProxyModel>
#include <QImage>
#include <QSet>
#include <QSize>

#include <atomic>
#include <memory>

class QFileSystemModel;

// Puts small pictures of picture files in place of their file icons, for the
// thumbnail view of a folder. Thumbnails are read on worker threads only for
// the items a view asks for (the visible ones), kept in a bounded cache, and
// appear through dataChanged when ready. While off, the file icons show.
class FolderThumbnailModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit FolderThumbnailModel(QFileSystemModel* source, QObject* parent = nullptr);
    ~FolderThumbnailModel() override;

    void setThumbnailsOn(bool on);
    bool thumbnailsOn() const { return m_on; }
    void setThumbnailSize(const QSize& size);
    QSize thumbnailSize() const { return m_size; }
    // The size every item asks for (icon views lay out all items alike
    // without asking each one); an invalid size leaves it to the view.
    void setItemSizeHint(const QSize& size) { m_itemSize = size; }
    // Drops the waiting requests (a new folder is shown).
    void dropPending();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void request(const QString& path) const;
    void deliver(const QString& path, const QImage& thumbnail);

    QFileSystemModel* m_files;
    bool m_on = false;
    QSize m_size{96, 96};
    QSize m_itemSize;
    mutable QCache<QString, QImage> m_cache{600};
    mutable QSet<QString> m_pending;
    QSet<QString> m_failed;
    std::shared_ptr<std::atomic<quint64>> m_generation;
};
