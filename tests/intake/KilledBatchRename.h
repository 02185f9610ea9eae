#pragma once

// Runs a batch rename in a process of its own (batchrename_run) under
// strace, which kills it at its nth rename.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

namespace KilledBatchRename {

inline QString strace()
{
    return QStandardPaths::findExecutable(QStringLiteral("strace"));
}

enum class Ending { Killed, Finished, Failed };

// Renames the files to base + number, killed at the nth rename (before it
// is made); Finished when the batch ended before.
inline Ending run(int n, const QString& base, const QStringList& paths)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LeakSanitizer cannot work in a traced process.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    process.setProcessEnvironment(environment);
    process.start(strace(), QStringList({"-f", "-o", "/dev/null", "-e",
                                         QStringLiteral("inject=rename,renameat,renameat2:signal=KILL:when=%1").arg(n),
                                         QStringLiteral(BATCHRENAME_RUN), base})
                                + paths);
    if (!process.waitForFinished(120000))
        return Ending::Failed;
    if (process.exitStatus() == QProcess::CrashExit)
        return Ending::Killed;
    return process.exitCode() == 0 ? Ending::Finished : Ending::Failed;
}

} // namespace KilledBatchRename
