// Time to make the three web copies of a 24-megapixel JPEG (widths 900, 600
// and 300, JPEG quality 85) as the command bar's Web button does, against
// three runs of vipsthumbnail (libvips) writing the same three sizes from
// the same file.
//
//   bench_webcopies3 <picture.jpg> [rounds] [scratch folder]
//
// The two are measured in turns, in the same process run, after one warm-up
// of each. Prints on standard output
//   ratio=R ours_ms=A vips_ms=B
// with the medians A and B and R = A / B.

#include "BenchTools.h"

#include "core/AppState.h"
#include "core/files/DerivedPictures.h"
#include "core/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>


#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidths[] = {900, 600, 300};
constexpr int kQuality = 85;

// Milliseconds that three vipsthumbnail runs take, start to exit; negative on failure.
double timeVips(const std::string& picture, const std::string& folder)
{
    QElapsedTimer timer;
    timer.start();
    for (const int width : kWidths) {
        const std::string target = folder + "/vips_" + std::to_string(width) + ".jpg[Q=" + std::to_string(kQuality) + "]";
        if (!bench::runProgram({QStringLiteral("vipsthumbnail"), QString::fromStdString(picture), QStringLiteral("-s"),
                                QString::number(width), QStringLiteral("-o"), QString::fromStdString(target)}))
            return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

// Milliseconds that the web copies take; negative on failure.
double timeOurs(DerivedPictures& derived, const RecordingMessages& messages, const QString& picture,
                const QString& folder)
{
    const WebCopySettings settings{{kWidths[0], kWidths[1], kWidths[2], kQuality}, false};
    QElapsedTimer timer;
    timer.start();
    if (derived.CreateWebFiles(picture, folder, settings) != WebCopiesResult::Made) {
        std::fprintf(stderr, "web copies failed: %s\n", qPrintable(messages.last()));
        return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <picture.jpg> [rounds] [scratch folder]\n", argv[0]);
        return 2;
    }
    const std::string picture = argv[1];
    const int rounds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 7;
    const QString scratch = QString::fromLocal8Bit(argc > 3 ? argv[3] : "/dev/shm/lumivo-bench-webcopies");
    const QString picturePath = QString::fromLocal8Bit(argv[1]);
    if (!QFileInfo::exists(picturePath)) {
        std::fprintf(stderr, "no picture %s\n", argv[1]);
        return 1;
    }
    const QString oursFolder = scratch + QStringLiteral("/ours");
    const QString vipsFolder = scratch + QStringLiteral("/vips");
    if (!QDir().mkpath(oursFolder) || !QDir().mkpath(vipsFolder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(scratch));
        return 1;
    }
    const std::string vipsOutput = vipsFolder.toStdString();

    AppState state;
    state.setPictures({picturePath});
    state.WebDirectory = oursFolder;
    RecordingMessages messages;
    DerivedPictures derived(state, messages);

    if (timeVips(picture, vipsOutput) < 0 || timeOurs(derived, messages, picturePath, oursFolder) < 0) {
        std::fprintf(stderr, "warm-up failed (is vipsthumbnail installed?)\n");
        return 1;
    }
    std::vector<double> ours;
    std::vector<double> vips;
    if (!bench::timeInTurns(rounds, [&] { return timeOurs(derived, messages, picturePath, oursFolder); },
                            [&] { return timeVips(picture, vipsOutput); }, &ours, &vips))
        return 1;
    QDir(scratch).removeRecursively();

    const double oursMs = bench::median(ours);
    const double vipsMs = bench::median(vips);
    std::printf("ratio=%.3f ours_ms=%.1f vips_ms=%.1f\n", oursMs / vipsMs, oursMs, vipsMs);
    return 0;
}
