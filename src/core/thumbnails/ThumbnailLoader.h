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

// Makes the thumbnails of a list of picture files on worker threads, only
// those the user sees and those a scroll or two away. Each thumbnail comes
// from the thumbnail cache when it holds a fresh one, else from a reduced
// decode of the picture (then stored in the cache). Finished thumbnails are
// handed to the window thread in batches; nothing here ever waits for a
// decode on that thread.
//
// The rows wanted are the seen range (set again on every scroll and resize)
// and kScreensAround screens of rows after and before it; the seen rows are
// made first, then those after, then those before. Nothing else is made.
// Workers wait while the main view decodes the picture the user waits for,
// and return the memory they freed to the system when they run out of work.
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

    // Screens of rows made after and before the seen range.
    static constexpr int kScreensAround = 2;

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
    // results of the former list are dropped. Nothing is made before a seen
    // range is set. An empty path stands for an item that has no thumbnail:
    // it fails at once.
    void start(const QStringList& paths, const QSize& box);
    // The rows on screen; an empty range (first > last) when none are.
    void setSeenRange(int first, int last);
    // Makes the row again (its thumbnail was dropped from memory) when it
    // is wanted.
    void request(int row);

    // Drops the work not begun; thumbnails being made are still delivered.
    // Nothing is made until resume().
    void stop();
    // Makes the wanted rows again after stop().
    void resume();
    bool isStopped() const { return m_stopped; }

    int count() const { return m_count; }
    int madeCount() const { return m_madeCount; }
    // The rows wanted now (the seen range and the screens around it); an
    // empty range when nothing is seen.
    int wantedFirst() const { return m_wantedFirst; }
    int wantedLast() const { return m_wantedLast; }
    // Every wanted row has been made (or failed); an empty list is finished.
    bool isFinished() const;

signals:
    // Thumbnails of the current list, in the order they were made.
    void thumbnailsReady(const QList<ThumbnailLoader::Thumbnail>& batch);
    // Every wanted row has been made (or failed) once; emitted again when
    // a scroll wanted new rows and these are made.
    void finished();

private:
    void deliver();
    void startWorkers();
    void updateQueue();
    void checkFinished();

    std::shared_ptr<ThumbnailQueue> m_queue;
    QThreadPool m_pool;
    ThumbnailCache m_cache;
    Maker m_maker;
    quint64 m_generation = 0;
    int m_count = 0;
    int m_madeCount = 0;
    std::vector<bool> m_made;
    int m_seenFirst = 0;
    int m_seenLast = -1;
    int m_wantedFirst = 0;
    int m_wantedLast = -1;
    bool m_stopped = false;
    // An empty list is finished.
    bool m_wasFinished = true;
};
