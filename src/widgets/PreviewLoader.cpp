/*
 * Runs picture reads on the shared work pool and delivers only the newest result. A counter,
 * bumped by each load and cancel, tags every request. The worker skips a read whose tag is already
 * stale, and the finished handler drops stale results, so older reads never emit loaded.
 */
#include "widgets/PreviewLoader.h"

#include "core/WorkThreads.h"
#include "core/pictures/ImageEdit.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

PreviewLoader::PreviewLoader(QObject* parent)
    : QObject(parent), m_generation(std::make_shared<std::atomic<quint64>>(0))
{
}

PreviewLoader::~PreviewLoader()
{
    // A read still running finishes on its own; its result goes nowhere.
    cancel();
}

void PreviewLoader::load(const QString& path, const QSize& maxSize)
{
    const quint64 generation = ++*m_generation;
    m_pending = true;
    // The worker holds its own shared_ptr to the counter, so the counter it reads stays alive
    // whatever happens to the loader.
    const std::shared_ptr<std::atomic<quint64>> current = m_generation;
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, generation, path] {
        watcher->deleteLater();
        // A stale result is dropped without touching m_pending, which belongs to the newer
        // request.
        if (generation != m_generation->load())
            return;
        m_pending = false;
        emit loaded(path, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(WorkThreads::pool(), [current, generation, path, maxSize] {
        if (generation != current->load())
            return QImage();   // superseded before it began
        QString error;
        return ImageEdit::readPicture(path, &error, maxSize);
    }));
}

void PreviewLoader::cancel()
{
    ++*m_generation;
    m_pending = false;
}
