/*
 * Sends one SmtpJob through SmtpClient on a worker thread while a local event loop keeps the
 * caller's thread running. When the host is not found it retries on request, and it reports each
 * outcome through Messages.
 */
#include "mail/MailDelivery.h"

#include "core/Messages.h"

#include <QEventLoop>
#include <QThread>

MailDelivery::MailDelivery(Messages& messages, QObject* parent) : QObject(parent), m_messages(messages)
{
    SmtpClient::initialiseLibrary();
}

MailDelivery::~MailDelivery()
{
    // m_stop is handed to SmtpClient::send as its stop flag; the wait keeps the QThread from being
    // destroyed while it still runs.
    m_stop = true;
    if (m_thread)
        m_thread->wait();
}

SmtpResult MailDelivery::transfer(const SmtpJob& job)
{
    SmtpResult result;
    QEventLoop loop;
    // result and loop live on this stack frame and both lambdas reach them through queued calls;
    // transfer does not return until the thread has finished.
    m_thread.reset(QThread::create([this, job, &result, &loop] {
        SmtpResult outcome = SmtpClient::send(job, [this](qint64 sent, qint64 total) {
            QMetaObject::invokeMethod(this, [this, sent, total] { emit progress(sent, total); }, Qt::QueuedConnection);
        }, &m_stop);
        QMetaObject::invokeMethod(&loop, [&result, &loop, outcome] {
            result = outcome;
            loop.quit();
        }, Qt::QueuedConnection);
    }));
    m_thread->start();
    loop.exec();
    m_thread->wait();
    m_thread.reset();
    return result;
}

bool MailDelivery::deliver(const SmtpJob& job)
{
    m_busy = true;
    bool sent = false;
    // Only a host-not-found answered with OK loops round to send the same job again; every other
    // outcome ends after one attempt.
    for (;;) {
        const SmtpResult result = transfer(job);
        if (result.sent()) {
            sent = true;
            m_messages.show(QLatin1String(kSentMessage), Messages::Icon::Warning);
            break;
        }
        if (result.outcome == SmtpResult::Outcome::HostNotFound) {
            if (m_messages.ask(QLatin1String(kConnectQuestion), Messages::Buttons::OkCancel) == Messages::Answer::Ok)
                continue;
            break;
        }
        if (result.outcome == SmtpResult::Outcome::TimedOut) {
            m_messages.ask(QLatin1String(kTimeOutQuestion), Messages::Buttons::OkCancel);
            break;
        }
        m_messages.show(QLatin1String(kErrorPrefix) + result.text);
        if (result.outcome == SmtpResult::Outcome::Unreachable)
            m_messages.show(QLatin1String(kUnavailableMessage), Messages::Icon::Warning);
        break;
    }
    m_busy = false;
    return sent;
}
