#pragma once

#include "intake/SaneScanner.h"

#include <QObject>
#include <QPointer>

class QThread;

// Runs a SaneScanner on a thread of its own and passes requests to it. When
// destroyed, a running scan is cancelled and the thread is given a few
// seconds to end; a scanner that does not answer by then is left to end on
// its own, so that closing the window or the program never waits forever.
class ScannerThread : public QObject {
    Q_OBJECT
public:
    explicit ScannerThread(QObject* parent = nullptr);
    ~ScannerThread() override;

    // For connecting to its signals; lives on the worker thread.
    const SaneScanner* scanner() const { return m_scanner; }

    void listSources();
    void chooseSource(const QString& name);
    void readOptions();
    void setOption(int index, const QVariant& value);
    void scan(const ScanJob& job);
    void cancel();

    // How long the destructor waits for the thread at most.
    static constexpr int kShutdownWaitMs = 5000;

private:
    template <typename... Args>
    void post(void (SaneScanner::*request)(Args...), std::decay_t<Args>... args);

    QThread* m_thread = nullptr;
    SaneScanner* m_scanner = nullptr;
};
