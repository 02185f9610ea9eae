/*
 * Derives a lock file name from the program folder and takes the lock without waiting.
 */
#include "core/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

SingleInstance::SingleInstance(const QString& programFolder)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // The cleaned path is hashed so the name has a fixed length, and /a/b and /a/b/ share one
    // lock; only 16 hex digits are kept.
    const QByteArray key = QCryptographicHash::hash(QDir::cleanPath(programFolder).toUtf8(),
                                                    QCryptographicHash::Sha1).toHex().left(16);
    m_fileName = QDir(folder).filePath(QStringLiteral("lumivo-%1.lock").arg(QString::fromLatin1(key)));
    m_lock = std::make_unique<QLockFile>(m_fileName);
    m_lock->setStaleLockTime(0);   // only a lock whose process is gone is stale
}

bool SingleInstance::tryLock()
{
    // A repeated call in the process that already holds the lock returns true through isLocked
    // without locking again.
    return m_lock->isLocked() || m_lock->tryLock(0);
}
