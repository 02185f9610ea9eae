// Time to write an album page of 100 pictures (their three web versions
// already made) into an empty output folder with the installed blank
// template, against cp copying the same 300 files into an empty folder.
//
//   bench_album100 <scratch folder> [rounds]
//
// The two are measured in turns, in the same process run, after one warm-up
// of each. Prints on standard output
//   ratio=R ours_ms=A cp_ms=B
// with the medians A and B and R = A / B.

#include "BenchTools.h"

#include "core/AppPaths.h"
#include "core/ProgramFiles.h"
#include "core/files/WebCopies.h"
#include "webalbum/AlbumPageGenerator.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kPictures = 100;

// A 1600 x 1200 picture with enough detail for realistic JPEG sizes.
QImage sourcePicture(int index)
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    QRandomGenerator random(quint32(index) + 7);
    QPainter painter(&image);
    for (int y = 0; y < image.height(); y += 16) {
        for (int x = 0; x < image.width(); x += 16)
            painter.fillRect(x, y, 16, 16, QColor::fromRgb(random.generate() | 0xff000000));
    }
    return image;
}

// The three web versions of 100 pictures, made once.
bool makeAlbumPictures(const QString& folder, QList<AlbumRow>* rows, QStringList* files)
{
    QDir().mkpath(folder);
    const WebCopySizes sizes{900, 600, 300, 85};
    for (int i = 0; i < kPictures; ++i) {
        const QString name = QStringLiteral("picture-%1").arg(i, 3, 10, QLatin1Char('0'));
        const QString low = QDir(folder).filePath(name + QStringLiteral("LR.jpg"));
        if (!QFileInfo::exists(low)) {
            const QString source = QDir(folder).filePath(name + QStringLiteral(".jpg"));
            if (!sourcePicture(i % 10).save(source, "JPEG", 90))
                return false;
            QString error;
            if (!writeWebCopies(source, folder, sizes, {}, &error)) {
                std::fprintf(stderr, "web copies failed: %s\n", qPrintable(error));
                return false;
            }
            QFile::remove(source);
        }
        rows->append({QStringLiteral("Picture %1").arg(i), QStringLiteral("Caption of picture %1").arg(i), low});
        for (const char* suffix : {"LR.jpg", "MR.jpg", "HR.jpg"})
            files->append(QDir(folder).filePath(name + QLatin1String(suffix)));
    }
    return true;
}

double timeOurs(const AlbumPageGenerator& generator, const AlbumRequest& request)
{
    QDir(request.outputFolder).removeRecursively();
    QElapsedTimer timer;
    timer.start();
    const AlbumResult result = generator.generate(request);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!result.complete()) {
        std::fprintf(stderr, "album failed: %s\n", qPrintable(result.message()));
        return -1;
    }
    return ms;
}

double timeCp(const QStringList& files, const QString& target)
{
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    QStringList command{QStringLiteral("cp")};
    command += files;
    command.append(target);
    return bench::timeProgram(command);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <scratch folder> [rounds]\n", argv[0]);
        return 2;
    }
    const QString scratch = QString::fromLocal8Bit(argv[1]);
    const int rounds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 7;

    const QString program = QDir(scratch).filePath(QStringLiteral("program"));
    if (!CopyMissingFiles(QDir(AppPaths::installedDataFolder()).filePath(QStringLiteral("Templates")),
                          QDir(program).filePath(QStringLiteral("Templates")))) {
        std::fprintf(stderr, "the templates could not be installed\n");
        return 1;
    }
    AlbumRequest request;
    QStringList files;
    if (!makeAlbumPictures(QDir(scratch).filePath(QStringLiteral("pictures")), &request.rows, &files))
        return 1;
    request.pageName = QStringLiteral("album.html");
    request.imagesSub = QStringLiteral("Pics");
    request.outputFolder = QDir(scratch).filePath(QStringLiteral("album"));
    const QString cpTarget = QDir(scratch).filePath(QStringLiteral("cp"));
    const AlbumPageGenerator generator(program);

    if (timeOurs(generator, request) < 0 || timeCp(files, cpTarget) < 0)
        return 1;
    std::vector<double> ours;
    std::vector<double> cp;
    for (int i = 0; i < rounds; ++i) {
        const double a = timeOurs(generator, request);
        const double b = timeCp(files, cpTarget);
        if (a < 0 || b < 0)
            return 1;
        ours.push_back(a);
        cp.push_back(b);
    }
    const double a = bench::median(ours);
    const double b = bench::median(cp);
    std::printf("ratio=%.3f ours_ms=%.1f cp_ms=%.1f\n", a / b, a, b);
    return 0;
}
