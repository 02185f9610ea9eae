// Time to make the thumbnails of a folder of pictures at the default size
// (128) with the program's thumbnail loader (the one of the Thumbs tab and
// the picker, told to make every row), against vipsthumbnail (libvips)
// making 128-pixel PNG thumbnails of the same files with as many processes
// at a time as there are cores (xargs -P).
//
//   bench_thumbs <picture folder> <scratch folder> [rounds]
//
// The thumbnail cache and vipsthumbnail's output go into the scratch folder:
// put it on the disk where the user's cache would be (not tmpfs), so that
// writing the thumbnails costs what it costs there. Every file is read once
// first, so that both find them in the page cache. Each round measures
//   vips  vipsthumbnail over every *.jpg of the folder;
//   cold  the loader over an empty thumbnail cache, until its last
//         thumbnail is made (decodes and cache writes included);
//   warm  the loader again, the cache now full;
// vips first in even rounds, the loader first in odd ones (5 rounds unless
// told). Prints on standard output
//   cold_ratio=C warm_ratio=W ours_cold_ms=A ours_warm_ms=B vips_ms=V files=N processes=P rounds=R
// with the medians over the rounds, C = A / V and W = B / V.

#include "BenchTools.h"
#include "core/thumbnails/ThumbnailLoader.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kThumbSize = 128;

// Reads every file once, so that the first measurement does not pay for the disk.
void readAll(const QStringList& files)
{
    for (const QString& path : files) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            while (!file.read(1 << 20).isEmpty()) {
            }
    }
}

// Runs xargs -0 -P processes -n batch vipsthumbnail over the NUL-separated
// list file; milliseconds, negative on failure. Each vipsthumbnail process
// takes a batch of files, as a shell user would run it, so that process
// start-up is not what is measured.
double timeVips(const QString& listFile, const QString& output, int processes, int batch)
{
    QDir(output).removeRecursively();
    QDir().mkpath(output);
    std::vector<std::string> words = {"xargs", "-0", "-P", std::to_string(processes), "-n",
                                      std::to_string(batch), "vipsthumbnail", "-s",
                                      std::to_string(kThumbSize), "-o",
                                      QDir(output).filePath(QStringLiteral("%s.png")).toStdString()};
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, listFile.toLocal8Bit().constData(), O_RDONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "xargs", &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

// Makes the thumbnail of every file and waits for the last; milliseconds,
// negative on failure.
double timeLoader(ThumbnailLoader& loader, const QStringList& files)
{
    int failed = 0;
    QEventLoop loop;
    const QMetaObject::Connection done = QObject::connect(&loader, &ThumbnailLoader::finished, &loop, &QEventLoop::quit);
    const QMetaObject::Connection ready =
        QObject::connect(&loader, &ThumbnailLoader::thumbnailsReady, [&failed](const QList<ThumbnailLoader::Thumbnail>& batch) {
            for (const ThumbnailLoader::Thumbnail& thumbnail : batch)
                failed += thumbnail.image.isNull();
        });
    QElapsedTimer timer;
    timer.start();
    loader.start(files, QSize(kThumbSize, (kThumbSize * 6 + 5) / 10));
    loader.setSeenRange(0, int(files.size()) - 1);
    loop.exec();
    const double ms = timer.nsecsElapsed() / 1e6;
    QObject::disconnect(done);
    QObject::disconnect(ready);
    if (failed > 0) {
        std::fprintf(stderr, "%d thumbnails failed\n", failed);
        return -1;
    }
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <picture folder> <scratch folder> [rounds]\n", argv[0]);
        return 2;
    }
    const QDir pictures(QString::fromLocal8Bit(argv[1]));
    const QString scratch = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    QStringList files;
    for (const QString& name : pictures.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        files << pictures.absoluteFilePath(name);
    if (files.isEmpty() || !QDir().mkpath(scratch)) {
        std::fprintf(stderr, "no pictures in %s, or no scratch folder %s\n", argv[1], argv[2]);
        return 1;
    }
    const QString listFile = QDir(scratch).filePath(QStringLiteral("files.lst"));
    {
        QFile list(listFile);
        if (!list.open(QIODevice::WriteOnly))
            return 1;
        for (const QString& path : files)
            list.write(path.toLocal8Bit() + '\0');
    }
    const int processes = QThread::idealThreadCount();
    const int batch = std::max(1, int(files.size()) / (processes * 4));
    const QString vipsOutput = QDir(scratch).filePath(QStringLiteral("vips"));
    const QString cacheRoot = QDir(scratch).filePath(QStringLiteral("thumbnails"));

    ThumbnailLoader loader;
    loader.setCache(ThumbnailCache(cacheRoot));

    readAll(files);
    std::vector<double> vips, cold, warm;
    for (int round = 0; round < rounds; ++round) {
        const bool vipsFirst = round % 2 == 0;
        double vipsMs = vipsFirst ? timeVips(listFile, vipsOutput, processes, batch) : 0;
        QDir(cacheRoot).removeRecursively();
        const double coldMs = timeLoader(loader, files);
        const double warmMs = timeLoader(loader, files);
        if (!vipsFirst)
            vipsMs = timeVips(listFile, vipsOutput, processes, batch);
        if (vipsMs < 0 || coldMs < 0 || warmMs < 0) {
            std::fprintf(stderr, "round %d failed (is vipsthumbnail installed?)\n", round + 1);
            return 1;
        }
        std::fprintf(stderr, "round %d (%s first): vips %.0f ms, cold %.0f ms, warm %.0f ms\n", round + 1,
                     vipsFirst ? "vips" : "ours", vipsMs, coldMs, warmMs);
        vips.push_back(vipsMs);
        cold.push_back(coldMs);
        warm.push_back(warmMs);
    }
    QDir(vipsOutput).removeRecursively();
    QDir(cacheRoot).removeRecursively();
    QFile::remove(listFile);

    const double vipsMs = bench::median(vips);
    const double coldMs = bench::median(cold);
    const double warmMs = bench::median(warm);
    std::printf("cold_ratio=%.3f warm_ratio=%.4f ours_cold_ms=%.0f ours_warm_ms=%.1f vips_ms=%.0f files=%d "
                "processes=%d rounds=%d\n",
                coldMs / vipsMs, warmMs / vipsMs, coldMs, warmMs, vipsMs, int(files.size()), processes, rounds);
    return 0;
}
