/*
 * Keeps secrets through QtKeychain jobs, each run to its end in a local event loop before its
 * result is read, plus a hash of secrets the service refused. Reads look in that hash first;
 * writes fill it or clear it by the service's answer; removal clears it before asking the service.
 * program() gives one instance shared by the whole run.
 */
#include "core/settings/SecretServicePasswordStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace {

// Runs a job to its end. User input waits, so that the window that asked
// cannot be used again before the answer is in.
void runToEnd(QKeychain::Job& job)
{
    // The job lives on the caller's stack, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    QEventLoop loop;
    // Connected before start, so the finished signal cannot come before the loop is listening.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // Only user input is held back; other events, among them the job's own replies, still run.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QString serviceError(const QKeychain::Job& job)
{
    const QString detail = job.errorString().trimmed();
    // An empty error text still gives a message, naming the job's error code.
    return detail.isEmpty() ? QStringLiteral("the desktop's secret service did not answer (error %1)")
                                  .arg(int(job.error()))
                            : detail;
}

} // namespace

SecretServicePasswordStore::SecretServicePasswordStore(QString service)
    : m_service(std::move(service))
{
}

SecretServicePasswordStore& SecretServicePasswordStore::program()
{
    // A function-local static, built on the first call with the default service name.
    static SecretServicePasswordStore store;
    return store;
}

PasswordStore::ReadStatus SecretServicePasswordStore::readPassword(const QString& name, QString& password,
                                                                   QString& error)
{
    error.clear();
    const auto kept = m_sessionOnly.constFind(name);
    // The session copy wins over the service, so a secret the service refused is still found for
    // the rest of the run.
    if (kept != m_sessionOnly.cend()) {
        password = *kept;
        return ReadStatus::Found;
    }
    QKeychain::ReadPasswordJob job(m_service);
    // With the insecure fallback off, the job never puts the secret into a plain file.
    job.setInsecureFallback(false);
    job.setKey(name);
    runToEnd(job);
    switch (job.error()) {
    case QKeychain::NoError:
        password = job.textData();
        return ReadStatus::Found;
    case QKeychain::EntryNotFound:
        return ReadStatus::NotFound;
    default:
        error = serviceError(job);
        return ReadStatus::Failed;
    }
}

PasswordStore::WriteStatus SecretServicePasswordStore::writePassword(const QString& name,
                                                                     const QString& password, QString& error)
{
    error.clear();
    QKeychain::WritePasswordJob job(m_service);
    job.setInsecureFallback(false);
    job.setKey(name);
    job.setTextData(password);
    runToEnd(job);
    if (job.error() == QKeychain::NoError) {
        // Once the service keeps the secret, an older session copy is stale and is dropped.
        m_sessionOnly.remove(name);
        return WriteStatus::Stored;
    }
    error = serviceError(job);
    // A refused secret is held in memory instead, so this method never returns Failed.
    m_sessionOnly.insert(name, password);
    return WriteStatus::SessionOnly;
}

bool SecretServicePasswordStore::removePassword(const QString& name, QString& error)
{
    error.clear();
    // The session copy goes first, so it is forgotten even when the service then fails.
    m_sessionOnly.remove(name);
    QKeychain::DeletePasswordJob job(m_service);
    job.setInsecureFallback(false);
    job.setKey(name);
    runToEnd(job);
    // EntryNotFound counts as success, since forgetting a secret that is not kept succeeds.
    if (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound)
        return true;
    error = serviceError(job);
    return false;
}
