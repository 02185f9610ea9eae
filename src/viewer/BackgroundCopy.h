#pragma once

#include "core/files/DerivedPictures.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class OperationScope;
class ViewerContext;

// Runs one picture-making operation (web or e-mail copies) on a worker
// thread, so that the window stays painted and answers meanwhile. While it
// runs the operation is marked as running in the context: paging and the
// other picture-making commands do not start. Its busy colours, state texts
// and messages reach the window on the window thread; so does the end of it.
class BackgroundCopy : public QObject {
    Q_OBJECT
public:
    // What the operation made, for the window to follow up on.
    struct Outcome {
        bool succeeded = false;    // made what it should: ready colours and a beep
        QString emailCopy;         // the e-mail copy's path, when one was made
        WebCopiesResult web = WebCopiesResult::Failed;
    };
    // Runs on the worker thread with its own DerivedPictures over a copy of
    // the shared state taken at the start.
    using Work = std::function<Outcome(DerivedPictures&)>;
    // Runs on the window thread when the operation has ended.
    using Done = std::function<void(const Outcome&)>;

    explicit BackgroundCopy(ViewerContext& context, QObject* parent = nullptr);
    // Stops a running operation and waits for its thread, without touching
    // the window any more (it may be gone already).
    ~BackgroundCopy() override;

    bool isRunning() const { return static_cast<bool>(m_job); }
    // Starts the work; ignored while another operation runs.
    void start(Work work, Done done);
    // Stops a running operation at its next read or write, waits for it and
    // ends it as a failed one (nothing is made).
    void stop();

private:
    struct Job;

    void finish();

    ViewerContext& m_context;
    std::shared_ptr<Job> m_job;
    // Marks the operation as running in the context while m_job is set.
    std::unique_ptr<OperationScope> m_running;
    QFutureWatcher<void> m_watcher;
};
