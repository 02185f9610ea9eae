/*
 * Keeps a text file of absolute paths, one per CRLF-ended line: record appends one path, entries
 * reads them back with duplicates dropped in first-seen order, and replace rewrites the whole file
 * through PlayListFile or deletes it.
 */
#include "core/EmailCopyLedger.h"

#include "core/AppPaths.h"
#include "core/PlayListFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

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
    // An empty path would resolve to the working folder, and a line break would split one entry
    // into two lines, so both are refused.
    if (path.isEmpty() || entry.contains(QLatin1Char('\n')) || entry.contains(QLatin1Char('\r')))
        return false;
    if (!QDir().mkpath(QFileInfo(m_file).absolutePath()))
        return false;
    QFile file(m_file);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray line = entry.toUtf8() + "\r\n";
    // A short write counts as a failure.
    return file.write(line) == line.size() && file.flush();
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
    if (paths.isEmpty())
        return !QFileInfo::exists(m_file) || QFile::remove(m_file);
    return PlayListFile::write(m_file, paths);
}
