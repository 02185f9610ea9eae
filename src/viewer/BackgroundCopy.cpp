/*
 * Runs one Work function on the WorkThreads pool against a Job that holds a copy of the AppState,
 * a message sink and a cancel flag. The worker's progress calls are queued to the window thread.
 * The watcher's finished signal, or stop, then runs finish, which replays the held messages,
 * undoes the busy colours or the status text and calls Done. The Job is shared by m_job, the
 * worker and the queued calls; each queued call checks m_job against its own job, so a call
 * arriving after the operation ended does nothing. start refuses a second operation while one is
 * set.
 */
#include "viewer/BackgroundCopy.h"

#include "core/AppState.h"
#include "core/Messages.h"
#include "core/WorkThreads.h"
#include "viewer/ViewerContext.h"

#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace {

// Messages of the worker, kept to be shown on the window thread.
class DeferredMessages final : public Messages {
public:
    // The worker only appends here while it runs; replay reads the list on the window thread after
    // the future has ended.
    void show(const QString& text, Icon icon) override { m_shown.append({text, icon}); }
    // The operations ask nothing; a question would be answered as closed.
    Answer ask(const QString&, Buttons, Icon) override { return Answer::Cancel; }

    void replay(Messages& messages) const
    {
        for (const auto& [text, icon] : m_shown)
            messages.show(text, icon);
    }

private:
    QList<std::pair<QString, Icon>> m_shown;
};

} // namespace

struct BackgroundCopy::Job {
    AppState state;                 // the shared state as the operation started
    DeferredMessages messages;
    // Atomic because the window thread sets it while the worker reads it.
    std::atomic_bool cancelled{false};
    Outcome outcome;
    Done done;
    QString panel3;                 // status panel 3 before the operation
    // These two flags let finish undo only what the progress calls actually showed.
    bool busyShown = false;
    bool textShown = false;
};

BackgroundCopy::BackgroundCopy(ViewerContext& context, QObject* parent)
    : QObject(parent), m_context(context)
{
    // The watcher lives on the window thread, so finish runs there.
    connect(&m_watcher, &QFutureWatcher<void>::finished, this, &BackgroundCopy::finish);
}

BackgroundCopy::~BackgroundCopy()
{
    if (!m_job)
        return;
    // Waiting keeps the worker, whose progress calls post to this object, from outliving it;
    // disconnecting first stops finish from touching a window that may already be gone.
    m_job->cancelled = true;
    m_watcher.disconnect(this);
    m_watcher.waitForFinished();
}

void BackgroundCopy::start(Work work, Done done)
{
    if (m_job || m_context.operationRunning())
        return;
    auto job = std::make_shared<Job>();
    // The worker reads this copy, so changes the window makes meanwhile do not reach the
    // operation.
    job->state = m_context.state;
    job->done = std::move(done);
    job->panel3 = m_context.panel(3);
    m_job = job;
    // Marks the operation as running in the context until finish resets it.
    m_running = std::make_unique<OperationScope>(m_context);

    // The progress reaches the window through its event queue; the watcher's
    // end comes after it.
    const DerivedProgress progress{
        [this, job] {
            QMetaObject::invokeMethod(this, [this, job] {
                if (m_job != job)
                    return;   // stopped meanwhile
                job->busyShown = true;
                m_context.setBusy(true);
            }, Qt::QueuedConnection);
        },
        [this, job](const QString& text) {
            QMetaObject::invokeMethod(this, [this, job, text] {
                if (m_job != job)
                    return;
                job->textShown = true;
                m_context.setPanel(3, text);
            }, Qt::QueuedConnection);
        },
    };
    // The lambda holds its own reference to the job, so the job lives as long as the worker even
    // after m_job has been cleared.
    m_watcher.setFuture(QtConcurrent::run(WorkThreads::pool(), [job, progress, work = std::move(work)] {
        DerivedPictures derived(job->state, job->messages, progress);
        derived.setCancelFlag(&job->cancelled);
        // Written on the worker thread; finish reads it only after the future has finished.
        job->outcome = work(derived);
    }));
}

void BackgroundCopy::stop()
{
    if (!m_job)
        return;
    // stop calls finish itself; the watcher's later finished signal then finds m_job empty and
    // returns at once.
    m_job->cancelled = true;
    m_watcher.waitForFinished();
    finish();
}

void BackgroundCopy::finish()
{
    if (!m_job)
        return;
    // m_job and m_running are cleared before Done runs, so Done may start a new operation.
    const std::shared_ptr<Job> job = std::move(m_job);
    m_job.reset();
    m_running.reset();
    job->messages.replay(m_context.messages);
    if (job->busyShown)
        m_context.setBusy(false);
    // Success only beeps and leaves panel 3 as it is; a failure restores the earlier panel 3 text
    // if a progress call changed it.
    if (job->outcome.succeeded) {
        m_context.beep();
    } else if (job->textShown) {
        m_context.setPanel(3, job->panel3);
    }
    if (job->done)
        job->done(job->outcome);
}
