#pragma once

#include "core/thumbnails/ThumbnailCache.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <memory>

struct ThumbnailQueue;

// Makes the thumbnails of a list of picture files on worker threads, the
// rows the user sees first. Each thumbnail comes from the thumbnail cache
// when it holds a fresh one, else from a reduced decode of the picture
// (then stored in the cache). Finished thumbnails are handed to the window
// thread in batches; nothing here ever waits for a decode on that thread.
//
// Order of work: the rows of the seen range (set again on every scroll),
// then rows asked for again (their picture was dropped from memory), then
// the rest of the list from the top, so that every row is made once and
// finished() is emitted.
class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    struct Thumbnail {
        int row = -1;
        QImage image;          // fitted into the box; null when it failed
        qint64 fileSize = 0;
        bool fromCache = false;
        QString error;
    };
    // Makes the thumbnail of one file; called on worker threads.
    using Maker = std::function<ThumbnailCache::Result(const QString& path)>;

    explicit ThumbnailLoader(QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    // The cache used by the default maker (the desktop's cache by default).
    void setCache(const ThumbnailCache& cache) { m_cache = cache; }
    const ThumbnailCache& cache() const { return m_cache; }
    // Replaces the default maker (the cache) from the next start().
    void setMaker(Maker maker) { m_maker = std::move(maker); }
    void setMaxThreads(int count);
    int maxThreads() const { return m_pool.maxThreadCount(); }

    // Starts on a new list whose thumbnails fit into box; the work and the
    // results of the former list are dropped.
    void start(const QStringList& paths, const QSize& box);
    // The rows on screen, made before any others; an empty range (first >
    // last) when none are.
    void prioritise(int first, int last);
    // Makes the row again soon (after the seen range).
    void request(int row);

    int count() const { return m_count; }
    int madeCount() const { return m_madeCount; }
    bool isFinished() const { return m_madeCount == m_count; }

signals:
    // Thumbnails of the current list, in the order they were made.
    void thumbnailsReady(const QList<ThumbnailLoader::Thumbnail>& batch);
    // Every row of the current list has been made (or failed) once.
    void finished();

private:
    void reset(const QStringList& paths, const QSize& box);
    void deliver();
    void startWorkers();

    std::shared_ptr<ThumbnailQueue> m_queue;
    QThreadPool m_pool;
    ThumbnailCache m_cache;
    Maker m_maker;
    quint64 m_generation = 0;
    int m_count = 0;
    int m_madeCount = 0;
    std::vector<bool> m_made;
};
