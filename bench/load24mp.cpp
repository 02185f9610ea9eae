// Time to load a 24-megapixel JPEG into the image-edit object, against the
// time djpeg (libjpeg-turbo's command-line decoder) takes to decode the same
// file, writing the pixels to /dev/null (the decode alone, start to exit).
//
//   bench_load24mp <picture.jpg> [rounds]
//
// The two are measured in turns, in the same process run, after one warm-up
// of each. Prints on standard output
//   ratio=R ours_ms=A djpeg_ms=B
// with the medians A and B and R = A / B.

#include "BenchTools.h"

#include "core/pictures/ImageEdit.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QCoreApplication>


#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Milliseconds that the object takes to load the picture; negative on failure.
double timeLoad(ImageEdit& edit, const QString& picture)
{
    QElapsedTimer timer;
    timer.start();
    if (!edit.LoadFromFile(picture)) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(edit.lastError()));
        return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <picture.jpg> [rounds]\n", argv[0]);
        return 2;
    }
    const int rounds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 7;
    const QString picturePath = QString::fromLocal8Bit(argv[1]);
    if (!QFileInfo::exists(picturePath)) {
        std::fprintf(stderr, "no picture %s\n", argv[1]);
        return 1;
    }

    // The object loads picture after picture, as the main window's does.
    ImageEdit edit;
    if (bench::timeDjpeg(picturePath) < 0 || timeLoad(edit, picturePath) < 0) {
        std::fprintf(stderr, "warm-up failed (is djpeg installed?)\n");
        return 1;
    }
    std::vector<double> ours;
    std::vector<double> djpeg;
    if (!bench::timeInTurns(rounds, [&] { return timeLoad(edit, picturePath); },
                            [&] { return bench::timeDjpeg(picturePath); }, &ours, &djpeg))
        return 1;

    const double oursMs = bench::median(ours);
    const double djpegMs = bench::median(djpeg);
    std::printf("ratio=%.3f ours_ms=%.1f djpeg_ms=%.1f\n", oursMs / djpegMs, oursMs, djpegMs);
    return 0;
}
