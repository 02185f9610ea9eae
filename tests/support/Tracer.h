#pragma once

// strace, for the tests that kill a program at its nth call of a kind
// (strace -e inject=...:signal=KILL:when=n). The install step installs it,
// so a missing strace fails such a test; a machine that forbids tracing
// (ptrace refused, as in some containers) skips it with strace's reason.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QtTest>

namespace Tracer {

enum class Found { Usable, Missing, Forbidden };

// The path of strace in *path when it can trace here; else why not in *why.
inline Found find(QString* path, QString* why)
{
    *path = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (path->isEmpty()) {
        *why = QStringLiteral("strace is missing: scripts/install-deps.sh installs it");
        return Found::Missing;
    }
    QProcess probe;
    probe.start(*path, {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("true")});
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        *why = QStringLiteral("strace cannot trace on this machine: ")
             + QString::fromLocal8Bit(probe.readAllStandardError()).trimmed();
        path->clear();
        return Found::Forbidden;
    }
    return Found::Usable;
}

} // namespace Tracer

// In a test function: declares `name` as the path of a strace that can
// trace, fails the test where strace is missing and skips it where tracing
// is forbidden.
#define LUMIVO_REQUIRE_STRACE(name)                                   \
    QString name;                                                     \
    do {                                                              \
        QString why_;                                                 \
        switch (Tracer::find(&name, &why_)) {                         \
        case Tracer::Found::Missing: QFAIL(qPrintable(why_));         \
        case Tracer::Found::Forbidden: QSKIP(qPrintable(why_));       \
        case Tracer::Found::Usable: break;                            \
        }                                                             \
    } while (false)
