#pragma once

#include "core/thumbnails/ThumbnailLoader.h"

#include <QAbstractListModel>
#include <QCache>
#include <QImage>
#include <QSize>
#include <QStringList>

#include <vector>

// The rows of the thumbnail view: one per picture file, with its name, its
// caption, its file size and its thumbnail once made. Thumbnails are made by
// a ThumbnailLoader for the rows on screen and those around them; those in
// memory are bounded by a budget, and a row whose thumbnail was dropped asks
// for it again (from the thumbnail cache, which is cheap) when it is painted.
class ThumbnailModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        PathRole = Qt::UserRole + 1,
        CaptionRole,
        SizeTextRole,   // the file size, once known
        StateRole,      // a State
    };
    enum class State { Waiting, Made, Failed };

    explicit ThumbnailModel(QObject* parent = nullptr);

    // Shows these files, their thumbnails fitted into box; starts making them.
    void setFiles(const QStringList& paths, const QSize& box);
    const QStringList& files() const { return m_paths; }
    QString fileName(int row) const;

    // The rows on screen: they and the rows around them are made, and kept
    // in memory before others.
    void setSeenRange(int first, int last);
    int seenFirst() const { return m_seenFirst; }
    int seenLast() const { return m_seenLast; }

    // Stops making thumbnails (those being made still come) and makes those
    // of the seen range again.
    void stopLoading() { m_loader.stop(); }
    void resumeLoading();

    // Bytes of thumbnails kept in memory.
    void setMemoryBudget(qint64 bytes);
    int thumbnailsInMemory() const { return int(m_images.size()); }

    ThumbnailLoader& loader() { return m_loader; }
    const ThumbnailLoader& loader() const { return m_loader; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    // Every thumbnail the view needs (the rows on screen and around them)
    // has been made (or failed).
    void allMade();

private:
    void onReady(const QList<ThumbnailLoader::Thumbnail>& batch);
    bool isSeen(int row) const;
    QImage thumbnail(int row) const;

    // Painting a dropped thumbnail asks for it again.
    mutable ThumbnailLoader m_loader;
    QStringList m_paths;
    std::vector<State> m_states;
    std::vector<qint64> m_fileSizes;
    // Rows asked for again and not yet answered.
    mutable std::vector<bool> m_asked;
    // Keys are rows; costs are kilobytes.
    mutable QCache<int, QImage> m_images;
    qint64 m_budget = 0;   // kilobytes
    int m_seenFirst = 0;
    int m_seenLast = -1;
};
