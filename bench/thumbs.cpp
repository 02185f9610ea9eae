// Time to show the thumbnails of a folder of pictures in the thumbnail view
// at the default size (128), with all cores, against vipsthumbnail (libvips)
// making 128-pixel PNG thumbnails of the same files with as many processes
// at a time as there are cores (xargs -P).
//
//   bench_thumbs <picture folder> <scratch folder> [rounds]
//
// Measured in one run, after a read of every file so that both find them in
// the page cache:
//   vips  vipsthumbnail over every *.jpg of the folder;
//   cold  the view filled with an empty thumbnail cache, until its last
//         thumbnail is loaded (decodes and cache writes included);
//   warm  the view filled again, the cache now full.
// Prints on standard output
//   cold_ratio=C warm_ratio=W ours_cold_ms=A ours_warm_ms=B vips_ms=V files=N processes=P
// with the medians over the rounds, C = A / V and W = B / V.

#include "BenchTools.h"
#include "widgets/ThumbnailView.h"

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

// Fills the view and waits for its last thumbnail; milliseconds, negative on failure.
double timeFill(ThumbnailView& view, const QStringList& files)
{
    QEventLoop loop;
    const QMetaObject::Connection done =
        QObject::connect(&view, &ThumbnailView::allThumbsLoaded, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    view.FillFromStrings(files);
    loop.exec();
    const double ms = timer.nsecsElapsed() / 1e6;
    QObject::disconnect(done);
    int failed = 0;
    ThumbnailModel& model = view.thumbnails();
    for (int row = 0; row < model.rowCount(); ++row)
        failed += model.index(row).data(ThumbnailModel::StateRole).toInt()
            == int(ThumbnailModel::State::Failed);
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
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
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

    ThumbnailView view;
    view.resize(1200, 800);
    view.setThumbWidth(kThumbSize);
    view.setThumbHeight((kThumbSize * 6 + 5) / 10);
    view.thumbnails().loader().setCache(ThumbnailCache(cacheRoot));
    view.show();

    readAll(files);
    std::vector<double> vips, cold, warm;
    for (int round = 0; round < rounds; ++round) {
        const double vipsMs = timeVips(listFile, vipsOutput, processes, batch);
        QDir(cacheRoot).removeRecursively();
        const double coldMs = timeFill(view, files);
        const double warmMs = timeFill(view, files);
        if (vipsMs < 0 || coldMs < 0 || warmMs < 0) {
            std::fprintf(stderr, "round %d failed (is vipsthumbnail installed?)\n", round + 1);
            return 1;
        }
        std::fprintf(stderr, "round %d: vips %.0f ms, cold %.0f ms, warm %.0f ms\n", round + 1, vipsMs,
                     coldMs, warmMs);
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
                "processes=%d\n",
                coldMs / vipsMs, warmMs / vipsMs, coldMs, warmMs, vipsMs, int(files.size()), processes);
    return 0;
}
