/*
 * Keeps the ledger file as a path list that is read and written through PlayListFile. record adds
 * one absolute path unless it is already there, entries gives the paths without duplicates, and
 * replace rewrites the file or removes it.
 */
#include "core/files/EmailCopyLedger.h"

#include "core/AppPaths.h"
#include "core/files/PlayListFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Resolves a relative path against the current directory and removes "." and ".." parts, so one
// file is always stored under one spelling.
QString absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

EmailCopyLedger::EmailCopyLedger(QString ledgerFile)
    : m_file(std::move(ledgerFile))
{
}

EmailCopyLedger EmailCopyLedger::forProgram(const AppPaths& appPaths)
{
    return EmailCopyLedger(appPaths.programFile(QLatin1String(kFileName)));
}

bool EmailCopyLedger::record(const QString& path)
{
    const QString entry = absolute(path);
    // A path holding a line break cannot be kept in a one-path-per-line file.
    if (path.isEmpty() || entry.contains(QLatin1Char('\n')) || entry.contains(QLatin1Char('\r')))
        return false;
    if (!QDir().mkpath(QFileInfo(m_file).absolutePath()))
        return false;
    // Rewritten whole: a failed write leaves the earlier entries as they were.
    if (QFile old(m_file); old.exists() && !old.open(QIODevice::ReadOnly))
        return false;   // entries that cannot be read would be lost
    QStringList paths = PlayListFile::read(m_file);
    // A path that is already recorded gives true without rewriting the file.
    if (paths.contains(entry))
        return true;
    paths.append(entry);
    return PlayListFile::write(m_file, paths);
}

QStringList EmailCopyLedger::entries() const
{
    QStringList unique;
    for (const QString& line : PlayListFile::read(m_file)) {
        if (!unique.contains(line))
            unique.append(line);
    }
    return unique;
}

bool EmailCopyLedger::replace(const QStringList& paths)
{
    // Removing a ledger that does not exist counts as success.
    if (paths.isEmpty())
        return !QFileInfo::exists(m_file) || QFile::remove(m_file);
    return PlayListFile::write(m_file, paths);
}
