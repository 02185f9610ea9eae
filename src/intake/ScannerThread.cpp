#include "intake/ScannerThread.h"

#include <QThread>

ScannerThread::ScannerThread(QObject* parent) : QObject(parent), m_thread(new QThread(this))
{
    m_thread->setObjectName(QStringLiteral("scanner"));
    // The scanner object belongs to the thread and ends with it, so the
    // scanner and its session are closed on the thread that used them.
    m_scanner = new SaneScanner;
    m_scanner->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_scanner, &QObject::deleteLater);
    m_thread->start();
}

ScannerThread::~ScannerThread()
{
    m_scanner->cancel();
    m_thread->quit();
    if (m_thread->wait(kShutdownWaitMs))
        return;
    // The scanner does not answer: let the thread end by itself and free
    // itself then, instead of blocking the program.
    m_thread->setParent(nullptr);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
}

template <typename... Args>
void ScannerThread::post(void (SaneScanner::*request)(Args...), std::decay_t<Args>... args)
{
    QMetaObject::invokeMethod(
        m_scanner, [scanner = m_scanner, request, args...] { (scanner->*request)(args...); },
        Qt::QueuedConnection);
}

void ScannerThread::listSources()
{
    m_scanner->clearCancel();
    post(&SaneScanner::listSources);
}

void ScannerThread::chooseSource(const QString& name)
{
    post(&SaneScanner::chooseSource, name);
}

void ScannerThread::readOptions()
{
    m_scanner->clearCancel();
    post(&SaneScanner::readOptions);
}

void ScannerThread::setOption(int index, const QVariant& value)
{
    post(&SaneScanner::setOption, index, value);
}

void ScannerThread::scan(const ScanJob& job)
{
    m_scanner->clearCancel();
    post(&SaneScanner::scan, job);
}

void ScannerThread::cancel()
{
    m_scanner->cancel();
}
