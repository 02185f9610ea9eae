/*
 * Splits thumbnail work between the loader on the window thread and pool workers that share one
 * ThumbnailQueue. The loader keeps its own copy of the seen and wanted ranges and pushes it into
 * the queue in updateQueue. It then starts only as many workers as there are free slots and
 * waiting wanted rows. Each worker takes rows in the queue's order, waits out main-view decodes,
 * and makes the thumbnail without the lock. It hands the result back through finish, which posts
 * one deliver call per batch to the window thread. A generation number, raised by start and by the
 * destructor, makes the results of a former list fall away.
 */
#include "ThumbnailLoader.h"

#include "core/pictures/ForegroundDecodes.h"
#include "core/thumbnails/ThumbnailDecode.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QRunnable>
#include <QThread>

#include <deque>
#include <exception>

namespace {

// Waiting rows can be taken; Taken rows are being made by a worker; Done rows are made again only
// after a request.
enum class RowState : quint8 { Waiting, Taken, Done };

// How long a worker waits for a decode of the main view before it looks
// whether its row is still wanted.
constexpr int kForegroundWaitMs = 50;

} // namespace

// The work shared between the loader (window thread) and its workers. Every
// member is guarded by mutex. The workers hold it by shared pointer, so a
// worker still decoding when its loader is gone finds it intact.
struct ThumbnailQueue {
    QMutex mutex;
    // Jobs carry the generation they were taken under; finish and keep ignore a job whose
    // generation differs.
    quint64 generation = 0;
    QStringList paths;
    QSize box;
    std::shared_ptr<const ThumbnailLoader::Maker> maker;
    std::vector<RowState> states;
    bool stopped = false;
    int seenLast = -1;
    int wantedFirst = 0;
    int wantedLast = -1;
    // The cursors only move on, so one scan passes each row once. updateQueue puts them back at
    // the seen range, so rows that keep set waiting again are found.
    int seenCursor = 0;
    int afterCursor = 0;
    int beforeCursor = -1;
    // Rows asked for again by request; they are served after the seen rows.
    std::deque<int> again;
    // Workers are counted when started, not when they run, so startWorkers never exceeds
    // maxWorkers.
    int workers = 0;
    int maxWorkers = 1;
    QList<ThumbnailLoader::Thumbnail> results;
    // Set from the post of deliver until deliver swaps the results out, so each batch costs one
    // queued call.
    bool deliveryPosted = false;
    // Null once the loader is gone.
    ThumbnailLoader* receiver = nullptr;
    std::function<void()> deliver;

    struct Job {
        quint64 generation = 0;
        int row = -1;
        QString path;
        QSize box;
        std::shared_ptr<const ThumbnailLoader::Maker> maker;
    };

    bool isWaiting(int row) const { return states[std::size_t(row)] == RowState::Waiting; }
    bool isWanted(int row) const { return !stopped && row >= wantedFirst && row <= wantedLast; }

    // The next row to make, by the order of work; -1 when none is left.
    int nextRow()
    {
        if (stopped)
            return -1;
        for (; seenCursor <= seenLast; ++seenCursor)
            if (isWaiting(seenCursor))
                return seenCursor;
        // A requested row is skipped when it has left the wanted range or was taken meanwhile.
        while (!again.empty()) {
            const int row = again.front();
            again.pop_front();
            if (isWanted(row) && isWaiting(row))
                return row;
        }
        // After the seen rows come the rows below them, nearest first, and then the rows above
        // them, nearest first.
        for (; afterCursor <= wantedLast; ++afterCursor)
            if (isWaiting(afterCursor))
                return afterCursor;
        for (; beforeCursor >= wantedFirst; --beforeCursor)
            if (isWaiting(beforeCursor))
                return beforeCursor;
        return -1;
    }

    int waitingCount() const
    {
        if (stopped)
            return 0;
        int count = 0;
        for (int row = wantedFirst; row <= wantedLast; ++row)
            count += isWaiting(row);
        return count;
    }

    // Takes the next job, or ends the worker when there is none.
    bool take(Job* job)
    {
        const int row = nextRow();
        if (row < 0) {
            // The count drops here under the lock, so the worker that brings it to zero knows it
            // is the last.
            --workers;
            return false;
        }
        states[std::size_t(row)] = RowState::Taken;
        *job = {generation, row, paths.at(row), box, maker};
        return true;
    }

    // False, and the row waits again, when the job is no longer wanted.
    bool keep(const Job& job)
    {
        // A job of a former list leaves the states alone, since they now belong to the new list.
        if (job.generation != generation)
            return false;
        if (isWanted(job.row))
            return true;
        // Scrolled out of range: the row waits so that it is made if it is wanted again.
        states[std::size_t(job.row)] = RowState::Waiting;
        return false;
    }

    void finish(const Job& job, ThumbnailLoader::Thumbnail thumbnail)
    {
        if (job.generation != generation)
            return;
        states[std::size_t(job.row)] = RowState::Done;
        results.append(std::move(thumbnail));
        // Nothing is posted once the loader is gone; the results then stay in the queue unread.
        if (!deliveryPosted && receiver) {
            deliveryPosted = true;
            QMetaObject::invokeMethod(receiver, deliver, Qt::QueuedConnection);
        }
    }
};

namespace {

ThumbnailLoader::Thumbnail make(const ThumbnailQueue::Job& job)
{
    ThumbnailCache::Result result;
    if (job.path.isEmpty()) {
        result.error = QStringLiteral("No picture");
    } else {
        // No exception may leave a pool thread: it would end the program.
        try {
            result = (*job.maker)(job.path);
        } catch (const std::exception&) {
            result = ThumbnailCache::Result();
            result.error = QStringLiteral("Not enough memory for the thumbnail");
        }
    }
    ThumbnailLoader::Thumbnail thumbnail;
    thumbnail.row = job.row;
    thumbnail.fileSize = result.fileSize;
    thumbnail.fromCache = result.fromCache;
    thumbnail.error = result.error;
    QImage& image = result.image;
    // Only images larger than the box are scaled down, keeping their proportions: a 256 by 192
    // image in a 200 by 200 box becomes 200 by 150.
    if (!image.isNull() && (image.width() > job.box.width() || image.height() > job.box.height()))
        image = image.scaled(job.box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    thumbnail.image = std::move(image);
    return thumbnail;
}

class Worker : public QRunnable {
public:
    explicit Worker(std::shared_ptr<ThumbnailQueue> queue) : m_queue(std::move(queue)) {}

    void run() override
    {
        ThumbnailQueue& queue = *m_queue;
        ThumbnailQueue::Job job;
        bool last = false;
        for (;;) {
            {
                const QMutexLocker lock(&queue.mutex);
                if (!queue.take(&job)) {
                    // take has just lowered the count; zero means no other worker is still
                    // running.
                    last = queue.workers == 0;
                    break;
                }
            }
            // A dropped job is not finished; the loop takes the next one.
            if (!waitForForeground(job))
                continue;
            ThumbnailLoader::Thumbnail thumbnail = make(job);
            // The lock is held only to take and to finish a job, never while make runs.
            const QMutexLocker lock(&queue.mutex);
            queue.finish(job, std::move(thumbnail));
        }
        // Decode buffers freed by the batch go back to the system.
        if (last)
            ThumbnailDecode::returnFreedMemory();
    }

private:
    // Waits while the main view decodes; false when the job was dropped meanwhile.
    bool waitForForeground(const ThumbnailQueue::Job& job)
    {
        // Each timeout of kForegroundWaitMs checks under the lock whether the job is still kept.
        while (!ForegroundDecodes::waitUntilNone(kForegroundWaitMs)) {
            const QMutexLocker lock(&m_queue->mutex);
            if (!m_queue->keep(job))
                return false;
        }
        return true;
    }

    std::shared_ptr<ThumbnailQueue> m_queue;
};

} // namespace

ThumbnailLoader::ThumbnailLoader(QObject* parent)
    : QObject(parent), m_queue(std::make_shared<ThumbnailQueue>())
{
    // One processor is left to the window and the main view.
    m_pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount() - 1));
    m_queue->receiver = this;
    // The posted call runs deliver on the loader's own thread.
    m_queue->deliver = [this] { deliver(); };
    // maxWorkers mirrors the pool limit, so startWorkers can count under the queue's lock alone.
    m_queue->maxWorkers = m_pool.maxThreadCount();
}

ThumbnailLoader::~ThumbnailLoader()
{
    {
        const QMutexLocker lock(&m_queue->mutex);
        // Set under the lock, so no worker posts to the loader being destroyed. The new generation
        // makes in-flight results fall away, and stopped gives workers no more rows.
        m_queue->receiver = nullptr;
        ++m_queue->generation;
        m_queue->stopped = true;
    }
    // Workers end after the thumbnail they are making.
    m_pool.waitForDone();
}

void ThumbnailLoader::setMaxThreads(int count)
{
    // At least one thread; the queue copies the figure the pool settled on.
    m_pool.setMaxThreadCount(qMax(1, count));
    const QMutexLocker lock(&m_queue->mutex);
    m_queue->maxWorkers = m_pool.maxThreadCount();
}

void ThumbnailLoader::start(const QStringList& paths, const QSize& box)
{
    // m_generation only guards the queued finished() of an empty list; the queue keeps its own
    // generation.
    ++m_generation;
    Maker maker = m_maker;
    if (!maker) {
        // The flavour follows the larger side: a 200 by 150 box asks flavourFor(200), which gives
        // Large, 256 pixels.
        const ThumbnailCache::Flavour flavour = ThumbnailCache::flavourFor(qMax(box.width(), box.height()));
        // The lambda holds its own copy of the cache.
        maker = [cache = m_cache, flavour](const QString& path) { return cache.thumbnail(path, flavour); };
    }
    m_count = int(paths.size());
    m_madeCount = 0;
    m_made.assign(std::size_t(m_count), false);
    // With the seen range emptied, no row is wanted, so updateQueue starts no worker until
    // setSeenRange.
    m_seenFirst = m_wantedFirst = 0;
    m_seenLast = m_wantedLast = -1;
    m_wasFinished = m_count == 0;
    {
        ThumbnailQueue& queue = *m_queue;
        const QMutexLocker lock(&queue.mutex);
        ++queue.generation;
        queue.paths = paths;
        queue.box = box;
        queue.maker = std::make_shared<const Maker>(std::move(maker));
        queue.states.assign(std::size_t(m_count), RowState::Waiting);
        queue.again.clear();
        queue.results.clear();
    }
    updateQueue();
    // An empty list is finished at once, though not before its caller has
    // connected to hear of it.
    if (m_count == 0)
        QMetaObject::invokeMethod(
            this, [this, generation = m_generation] {
                // A later start() silences the signal of this empty list.
                if (generation == m_generation)
                    emit finished();
            },
            Qt::QueuedConnection);
}

void ThumbnailLoader::setSeenRange(int first, int last)
{
    first = qMax(0, first);
    last = qMin(last, m_count - 1);
    if (first > last) {
        m_seenFirst = m_wantedFirst = 0;
        m_seenLast = m_wantedLast = -1;
    } else {
        // With 2 screens around it, seen rows 10 to 19 of 100 give around = 20 and wanted rows 0
        // to 39.
        const int around = kScreensAround * (last - first + 1);
        m_seenFirst = first;
        m_seenLast = last;
        m_wantedFirst = qMax(0, first - around);
        m_wantedLast = qMin(m_count - 1, last + around);
    }
    updateQueue();
    checkFinished();
}

void ThumbnailLoader::request(int row)
{
    {
        ThumbnailQueue& queue = *m_queue;
        const QMutexLocker lock(&queue.mutex);
        // Rows outside the list or the wanted range are ignored.
        if (row < 0 || row >= int(queue.states.size()) || !queue.isWanted(row))
            return;
        // A row not made yet is made in its turn anyway.
        RowState& state = queue.states[std::size_t(row)];
        if (state != RowState::Done)
            return;
        // The Done row waits again and joins again, ahead of the rows around the screen.
        state = RowState::Waiting;
        queue.again.push_back(row);
    }
    startWorkers();
}

void ThumbnailLoader::stop()
{
    m_stopped = true;
    updateQueue();
}

void ThumbnailLoader::resume()
{
    m_stopped = false;
    updateQueue();
    checkFinished();
}

bool ThumbnailLoader::isFinished() const
{
    if (m_count == 0)
        return true;
    // When nothing has been seen yet, a non-empty list is not finished.
    if (m_wantedFirst > m_wantedLast)
        return false;
    for (int row = m_wantedFirst; row <= m_wantedLast; ++row)
        if (!m_made[std::size_t(row)])
            return false;
    return true;
}

void ThumbnailLoader::updateQueue()
{
    {
        ThumbnailQueue& queue = *m_queue;
        const QMutexLocker lock(&queue.mutex);
        queue.stopped = m_stopped;
        // Each call sets the cursors back to the seen range, so workers scan again from there.
        queue.seenCursor = m_seenFirst;
        queue.seenLast = m_seenLast;
        queue.wantedFirst = m_wantedFirst;
        queue.wantedLast = m_wantedLast;
        queue.afterCursor = m_seenLast + 1;
        queue.beforeCursor = m_seenFirst - 1;
        // stop drops the pending requests; they are not kept for resume.
        if (m_stopped)
            queue.again.clear();
    }
    startWorkers();
}

void ThumbnailLoader::startWorkers()
{
    ThumbnailQueue& queue = *m_queue;
    int toStart = 0;
    {
        const QMutexLocker lock(&queue.mutex);
        // Start no more workers than there are free slots or waiting wanted rows: 7 slots, 3
        // workers and 2 waiting rows start 2.
        toStart = qMin(queue.maxWorkers - queue.workers, queue.waitingCount());
        if (toStart > 0)
            queue.workers += toStart;
    }
    for (int i = 0; i < toStart; ++i)
        m_pool.start(new Worker(m_queue));
}

void ThumbnailLoader::checkFinished()
{
    const bool finishedNow = isFinished();
    // Only a change from unfinished to finished emits, so scrolls over rows already made stay
    // silent.
    const bool changed = finishedNow && !m_wasFinished;
    m_wasFinished = finishedNow;
    if (changed)
        emit finished();
}

void ThumbnailLoader::deliver()
{
    QList<Thumbnail> batch;
    {
        const QMutexLocker lock(&m_queue->mutex);
        // Swapping leaves the queue with an empty list; clearing deliveryPosted lets the next
        // finish post again.
        batch.swap(m_queue->results);
        m_queue->deliveryPosted = false;
    }
    if (batch.isEmpty())
        return;
    for (const Thumbnail& thumbnail : batch) {
        const auto row = std::size_t(thumbnail.row);
        // A row made again after request counts once in madeCount.
        if (!m_made[row]) {
            m_made[row] = true;
            ++m_madeCount;
        }
    }
    emit thumbnailsReady(batch);
    checkFinished();
}
