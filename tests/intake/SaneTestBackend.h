#pragma once

// The SANE "test" backend as the only scanner of the process: a
// configuration folder of the test's own whose dll.conf names it. Set up
// before the first scanner session of the program.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>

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

    void setScanner(bool withScanner)
    {
        QFile dll(QDir(config.path()).filePath(QStringLiteral("dll.conf")));
        if (dll.open(QIODevice::WriteOnly | QIODevice::Truncate))
            dll.write(withScanner ? "test\n" : "");
    }
};
