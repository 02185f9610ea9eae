#include "widgets/ThumbnailModel.h"

#include <QFileInfo>
#include <QLocale>

namespace {

// About 800 thumbnails of 128 x 77: many screens of them. Those of rows
// far from the screen are made again from the thumbnail cache.
constexpr qint64 kDefaultBudget = 32ll * 1024 * 1024;

int kilobytes(const QImage& image)
{
    return int(qMax<qint64>(1, image.sizeInBytes() / 1024));
}

} // namespace

ThumbnailModel::ThumbnailModel(QObject* parent) : QAbstractListModel(parent), m_loader(this)
{
    setMemoryBudget(kDefaultBudget);
    connect(&m_loader, &ThumbnailLoader::thumbnailsReady, this, &ThumbnailModel::onReady);
    connect(&m_loader, &ThumbnailLoader::finished, this, &ThumbnailModel::allMade);
}

void ThumbnailModel::setMemoryBudget(qint64 bytes)
{
    m_budget = qMax<qint64>(1, bytes / 1024);
    m_images.setMaxCost(qsizetype(m_budget));
}

void ThumbnailModel::setFiles(const QStringList& paths, const QSize& box)
{
    beginResetModel();
    m_paths = paths;
    const std::size_t count = std::size_t(paths.size());
    m_states.assign(count, State::Waiting);
    m_fileSizes.assign(count, -1);
    m_asked.assign(count, false);
    m_images.clear();
    m_seenFirst = 0;
    m_seenLast = -1;
    endResetModel();
    m_loader.start(paths, box);
}

QString ThumbnailModel::fileName(int row) const
{
    return QFileInfo(m_paths.value(row)).fileName();
}

void ThumbnailModel::setSeenRange(int first, int last)
{
    if (first == m_seenFirst && last == m_seenLast)
        return;
    m_seenFirst = first;
    m_seenLast = last;
    // A row asked for again and scrolled away before it came asks again
    // when it is painted.
    m_asked.assign(m_asked.size(), false);
    m_loader.setSeenRange(first, last);
}

void ThumbnailModel::resumeLoading()
{
    // Rows painted while stopped were not made again: they ask again.
    m_asked.assign(m_asked.size(), false);
    m_loader.resume();
}

bool ThumbnailModel::isSeen(int row) const
{
    return row >= m_loader.wantedFirst() && row <= m_loader.wantedLast();
}

int ThumbnailModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_paths.size());
}

QImage ThumbnailModel::thumbnail(int row) const
{
    const auto index = std::size_t(row);
    if (m_states[index] != State::Made)
        return {};
    if (const QImage* image = m_images.object(row))
        return *image;
    // Dropped to keep memory bounded: made again, from the cache.
    if (!m_asked[index]) {
        m_asked[index] = true;
        m_loader.request(row);
    }
    return {};
}

QVariant ThumbnailModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_paths.size())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case CaptionRole:
        return fileName(row);
    case Qt::ToolTipRole:
    case PathRole:
        return m_paths.at(row);
    case Qt::DecorationRole: {
        const QImage image = thumbnail(row);
        return image.isNull() ? QVariant() : QVariant(image);
    }
    case SizeTextRole: {
        const qint64 bytes = m_fileSizes[std::size_t(row)];
        return bytes < 0 ? QString() : QLocale().formattedDataSize(bytes);
    }
    case StateRole:
        return int(m_states[std::size_t(row)]);
    default:
        return {};
    }
}

void ThumbnailModel::onReady(const QList<ThumbnailLoader::Thumbnail>& batch)
{
    int first = int(m_paths.size());
    int last = -1;
    for (const ThumbnailLoader::Thumbnail& made : batch) {
        const int row = made.row;
        const auto index = std::size_t(row);
        m_asked[index] = false;
        m_fileSizes[index] = made.fileSize > 0 ? made.fileSize : m_fileSizes[index];
        m_states[index] = made.image.isNull() ? State::Failed : State::Made;
        if (made.image.isNull()) {
            m_images.remove(row);
        } else {
            const int cost = kilobytes(made.image);
            // Never less room than the wanted rows (on screen and around
            // it) need twice over: a wanted thumbnail must not push out
            // another wanted one, which would be made again, and push out
            // the next.
            const qint64 wanted = qMax(0, m_loader.wantedLast() - m_loader.wantedFirst() + 1);
            m_images.setMaxCost(qsizetype(qMax(m_budget, 2 * wanted * cost)));
            // Rows far from the screen are kept only while there is room:
            // they must not push out the ones the user looks at.
            if (isSeen(row) || m_images.totalCost() + cost <= m_images.maxCost())
                m_images.insert(row, new QImage(made.image), cost);
        }
        first = qMin(first, row);
        last = qMax(last, row);
    }
    if (last >= 0)
        emit dataChanged(index(first), index(last));
}
