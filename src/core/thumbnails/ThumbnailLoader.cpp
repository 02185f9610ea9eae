#include "ThumbnailLoader.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QRunnable>

#include <deque>
#include <exception>

namespace {

enum class RowState : quint8 { Pending, Taken, Done };

} // namespace

// The work shared between the loader (window thread) and its workers. Every
// member is guarded by mutex. The workers hold it by shared pointer, so a
// worker still decoding when its loader is gone finds it intact.
struct ThumbnailQueue {
    QMutex mutex;
    quint64 generation = 0;
    QStringList paths;
    QSize box;
    std::shared_ptr<const ThumbnailLoader::Maker> maker;
    std::vector<RowState> states;
    int pending = 0;
    int seenFirst = 0;
    int seenLast = -1;
    int seenCursor = 0;
    std::deque<int> again;
    int sweep = 0;
    int workers = 0;
    int maxWorkers = 1;
    QList<ThumbnailLoader::Thumbnail> results;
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

    bool isPending(int row) const { return states[std::size_t(row)] == RowState::Pending; }

    // The next row to make, by the order of work; -1 when none is left.
    int nextRow()
    {
        for (; seenCursor <= seenLast; ++seenCursor)
            if (isPending(seenCursor))
                return seenCursor;
        while (!again.empty()) {
            const int row = again.back();
            again.pop_back();
            if (isPending(row))
                return row;
        }
        const int count = int(states.size());
        for (; sweep < count; ++sweep)
            if (isPending(sweep))
                return sweep;
        return -1;
    }

    // Takes the next job, or ends the worker when there is none (under the lock).
    bool take(Job* job)
    {
        const int row = pending > 0 ? nextRow() : -1;
        if (row < 0) {
            --workers;
            return false;
        }
        states[std::size_t(row)] = RowState::Taken;
        --pending;
        *job = {generation, row, paths.at(row), box, maker};
        return true;
    }

    void finish(const Job& job, ThumbnailLoader::Thumbnail thumbnail)
    {
        if (job.generation != generation)
            return;
        states[std::size_t(job.row)] = RowState::Done;
        results.append(std::move(thumbnail));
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
    // No exception may leave a pool thread: it would end the program.
    try {
        result = (*job.maker)(job.path);
    } catch (const std::exception&) {
        result = ThumbnailCache::Result();
        result.error = QStringLiteral("Not enough memory for the thumbnail");
    }
    ThumbnailLoader::Thumbnail thumbnail;
    thumbnail.row = job.row;
    thumbnail.fileSize = result.fileSize;
    thumbnail.fromCache = result.fromCache;
    thumbnail.error = result.error;
    QImage& image = result.image;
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
        for (;;) {
            {
                const QMutexLocker lock(&queue.mutex);
                if (!queue.take(&job))
                    return;
            }
            ThumbnailLoader::Thumbnail thumbnail = make(job);
            const QMutexLocker lock(&queue.mutex);
            queue.finish(job, std::move(thumbnail));
        }
    }

private:
    std::shared_ptr<ThumbnailQueue> m_queue;
};

} // namespace

ThumbnailLoader::ThumbnailLoader(QObject* parent)
    : QObject(parent), m_queue(std::make_shared<ThumbnailQueue>())
{
    m_queue->receiver = this;
    m_queue->deliver = [this] { deliver(); };
    m_queue->maxWorkers = m_pool.maxThreadCount();
}

ThumbnailLoader::~ThumbnailLoader()
{
    {
        const QMutexLocker lock(&m_queue->mutex);
        m_queue->receiver = nullptr;
        ++m_queue->generation;
        m_queue->pending = 0;
    }
    // Workers end after the thumbnail they are making.
    m_pool.waitForDone();
}

void ThumbnailLoader::setMaxThreads(int count)
{
    m_pool.setMaxThreadCount(qMax(1, count));
    const QMutexLocker lock(&m_queue->mutex);
    m_queue->maxWorkers = m_pool.maxThreadCount();
}

void ThumbnailLoader::start(const QStringList& paths, const QSize& box)
{
    reset(paths, box);
    // An empty list is finished at once, though not before its caller has
    // connected to hear of it.
    if (m_count == 0)
        QMetaObject::invokeMethod(
            this, [this, generation = m_generation] {
                if (generation == m_generation)
                    emit finished();
            },
            Qt::QueuedConnection);
    startWorkers();
}

void ThumbnailLoader::reset(const QStringList& paths, const QSize& box)
{
    ++m_generation;
    Maker maker = m_maker;
    if (!maker) {
        const ThumbnailCache::Flavour flavour = ThumbnailCache::flavourFor(qMax(box.width(), box.height()));
        maker = [cache = m_cache, flavour](const QString& path) { return cache.thumbnail(path, flavour); };
    }
    m_count = int(paths.size());
    m_madeCount = 0;
    m_made.assign(std::size_t(m_count), false);
    {
        ThumbnailQueue& queue = *m_queue;
        const QMutexLocker lock(&queue.mutex);
        ++queue.generation;
        queue.paths = paths;
        queue.box = box;
        queue.maker = std::make_shared<const Maker>(std::move(maker));
        queue.states.assign(std::size_t(m_count), RowState::Pending);
        queue.pending = m_count;
        queue.seenFirst = queue.seenCursor = 0;
        queue.seenLast = -1;
        queue.again.clear();
        queue.sweep = 0;
        queue.results.clear();
    }
}

void ThumbnailLoader::prioritise(int first, int last)
{
    {
        ThumbnailQueue& queue = *m_queue;
        const QMutexLocker lock(&queue.mutex);
        queue.seenFirst = queue.seenCursor = qMax(0, first);
        queue.seenLast = qMin(last, int(queue.states.size()) - 1);
    }
    startWorkers();
}

void ThumbnailLoader::request(int row)
{
    {
        ThumbnailQueue& queue = *m_queue;
        const QMutexLocker lock(&queue.mutex);
        if (row < 0 || row >= int(queue.states.size()))
            return;
        RowState& state = queue.states[std::size_t(row)];
        if (state == RowState::Taken)
            return;
        if (state == RowState::Done) {
            state = RowState::Pending;
            ++queue.pending;
        }
        queue.again.push_back(row);
    }
    startWorkers();
}

void ThumbnailLoader::startWorkers()
{
    ThumbnailQueue& queue = *m_queue;
    int toStart = 0;
    {
        const QMutexLocker lock(&queue.mutex);
        toStart = qMin(queue.maxWorkers - queue.workers, queue.pending);
        if (toStart > 0)
            queue.workers += toStart;
    }
    for (int i = 0; i < toStart; ++i)
        m_pool.start(new Worker(m_queue));
}

void ThumbnailLoader::deliver()
{
    QList<Thumbnail> batch;
    {
        const QMutexLocker lock(&m_queue->mutex);
        batch.swap(m_queue->results);
        m_queue->deliveryPosted = false;
    }
    if (batch.isEmpty())
        return;
    const bool wasFinished = isFinished();
    for (const Thumbnail& thumbnail : batch) {
        const auto row = std::size_t(thumbnail.row);
        if (!m_made[row]) {
            m_made[row] = true;
            ++m_madeCount;
        }
    }
    emit thumbnailsReady(batch);
    if (!wasFinished && isFinished())
        emit finished();
}
