#include "widgets/FolderThumbnailModel.h"

#include "core/pictures/ImageEdit.h"

#include <QFileSystemModel>
#include <QFutureWatcher>
#include <QIcon>
#include <QPixmap>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

bool looksLikePicture(const QString& path)
{
    static const QStringList kSuffixes = {QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                          QStringLiteral("jpe"), QStringLiteral("gif"),
                                          QStringLiteral("bmp"), QStringLiteral("png"),
                                          QStringLiteral("tif"), QStringLiteral("tiff")};
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && kSuffixes.contains(path.mid(dot + 1).toLower());
}

// Thumbnails have threads of their own, so that a screen full of them never
// holds up the preview of a selected picture.
QThreadPool& thumbnailPool()
{
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() / 2));
        return true;
    }();
    Q_UNUSED(configured);
    return pool;
}

} // namespace

FolderThumbnailModel::FolderThumbnailModel(QFileSystemModel* source, QObject* parent)
    : QIdentityProxyModel(parent), m_files(source),
      m_generation(std::make_shared<std::atomic<quint64>>(0))
{
    setSourceModel(source);
}

FolderThumbnailModel::~FolderThumbnailModel()
{
    ++*m_generation;
}

void FolderThumbnailModel::setThumbnailsOn(bool on)
{
    if (m_on == on)
        return;
    // The view that switches its mode lays out and repaints its items anew,
    // asking for their decorations again.
    m_on = on;
}

void FolderThumbnailModel::setThumbnailSize(const QSize& size)
{
    if (size == m_size)
        return;
    m_size = size;
    m_cache.clear();
    m_failed.clear();
    dropPending();
}

void FolderThumbnailModel::dropPending()
{
    ++*m_generation;
    m_pending.clear();
}

QVariant FolderThumbnailModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::SizeHintRole && m_itemSize.isValid() && index.column() == 0)
        return m_itemSize;
    if (!m_on || role != Qt::DecorationRole || index.column() != 0)
        return QIdentityProxyModel::data(index, role);
    const QModelIndex sourceIndex = mapToSource(index);
    if (m_files->isDir(sourceIndex))
        return QIdentityProxyModel::data(index, role);
    const QString path = m_files->filePath(sourceIndex);
    if (const QImage* thumbnail = m_cache.object(path))
        return QIcon(QPixmap::fromImage(*thumbnail));
    if (looksLikePicture(path) && !m_failed.contains(path))
        request(path);
    return QIdentityProxyModel::data(index, role);
}

void FolderThumbnailModel::request(const QString& path) const
{
    if (m_pending.contains(path))
        return;
    m_pending.insert(path);
    const quint64 generation = m_generation->load();
    const std::shared_ptr<std::atomic<quint64>> current = m_generation;
    const QSize size = m_size;
    auto* self = const_cast<FolderThumbnailModel*>(this);
    auto* watcher = new QFutureWatcher<QImage>(self);
    connect(watcher, &QFutureWatcher<QImage>::finished, self, [self, watcher, path, generation] {
        watcher->deleteLater();
        if (generation == self->m_generation->load())
            self->deliver(path, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&thumbnailPool(), [current, generation, path, size] {
        if (generation != current->load())
            return QImage();
        QString error;
        return ImageEdit::readPicture(path, &error, size);
    }));
}

void FolderThumbnailModel::deliver(const QString& path, const QImage& thumbnail)
{
    m_pending.remove(path);
    if (thumbnail.isNull()) {
        m_failed.insert(path);
        return;
    }
    m_cache.insert(path, new QImage(thumbnail));
    const QModelIndex index = mapFromSource(m_files->index(path));
    if (index.isValid())
        emit dataChanged(index, index, {Qt::DecorationRole});
}
