#pragma once

// The SANE "test" backend as the only scanner of the process: a
// configuration folder of the test's own whose dll.conf names it. Set up
// before the first scanner session of the program.

#include "intake/SaneDevice.h"
#include "intake/SaneSession.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <csignal>

// The test backend stops its reader thread at the end of a page, or when the
// page is cancelled, without freeing the thread's buffer: a leak of the
// backend, not of the program. Suppressed by the backend's library name,
// which the leak checker only sees while the backend stays loaded.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libsane-test.so\n";
}

struct SaneTestBackend {
    QTemporaryDir config;

    // With withScanner false, dll.conf names no backend: no scanner at all.
    explicit SaneTestBackend(bool withScanner = true)
    {
        setScanner(withScanner);
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(config.path()));
    }
    ~SaneTestBackend() { qunsetenv("SANE_CONFIG_DIR"); }

    // The test backend's reader thread may write into the pipe of a scan
    // that has already ended; SANE then wants SIGPIPE ignored, as it sets
    // it for a program that leaves it at its default. The test framework's
    // crash handler would take it for a crash: call from initTestCase().
    static void ignoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

    // Keeps the test backend's library loaded after the scanner sessions
    // end (see above). Call from initTestCase(), with a scanner set up.
    static void keepLoaded()
    {
        const SaneSession session;
        QString error;
        if (session.open(QStringLiteral("test"), &error))
            dlopen("libsane-test.so.1", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }

    void setScanner(bool withScanner)
    {
        QFile dll(QDir(config.path()).filePath(QStringLiteral("dll.conf")));
        if (dll.open(QIODevice::WriteOnly | QIODevice::Truncate))
            dll.write(withScanner ? "test\n" : "");
    }
};
