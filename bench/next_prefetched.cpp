// Time from the Next key to the next picture painted in the main window when
// that picture was decoded ahead (the neighbour of the shown one), against
// the time djpeg takes to decode the same 24-megapixel file (to /dev/null).
//
//   bench_next_prefetched <picture folder> <count> [rounds]
//
// The window (1600 x 1000) pages through photo-01.jpg ... photo-<count>.jpg
// with the Right key. Before each press every decode has finished and the
// next picture is in the loader's cache; the time runs from the key press to
// the end of the main view's first paint that shows the new picture. The two
// are measured in turns after one warm-up of each. Prints on standard output
//   ratio=R ours_ms=A djpeg_ms=B
// with the medians A and B and R = A / B.

#include "PagingBench.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::PaintClockApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <picture folder> <count> [rounds]\n", argv[0]);
        return 2;
    }
    const QStringList pictures = bench::pictures(QString::fromLocal8Bit(argv[1]), std::max(3, std::atoi(argv[2])));
    const int rounds = argc > 3 ? std::max(5, std::atoi(argv[3])) : 9;
    if (pictures.isEmpty())
        return 1;

    bench::BenchWindow window;
    bench::PaintTimer timer(application, window);
    if (!window.showFirst(pictures))
        return 1;

    std::vector<double> ours;
    std::vector<double> djpeg;
    for (int round = -1; round < rounds; ++round) {
        window.settle();
        const AppState& state = window.state();
        const QString next = pictures.value((state.CurrentPicture + 1) % state.PictureCount);
        if (!window.loader().isCached(next)) {
            std::fprintf(stderr, "the next picture %s was not decoded ahead\n", qPrintable(next));
            return 1;
        }
        // Alternate which goes first, so that neither always follows the other.
        const bool djpegFirst = round % 2 == 0;
        const double before = djpegFirst ? bench::timeDjpeg(next) : 0;
        window.settle();
        const double shown = timer.timeKey(Qt::Key_Right);
        const bool full = window.waitFull(next);
        // djpeg runs when the window is idle again (the next neighbour decoded).
        window.settle();
        const double djpegMs = djpegFirst ? before : bench::timeDjpeg(next);
        if (djpegMs < 0 || shown < 0 || !full) {
            std::fprintf(stderr, "round %d failed (djpeg %.1f ms, shown %.1f ms)\n", round, djpegMs, shown);
            return 1;
        }
        if (round >= 0) {   // round -1 warms up
            ours.push_back(shown);
            djpeg.push_back(djpegMs);
        }
        std::fprintf(stderr, "next_prefetched: round %d ours %.1f ms djpeg %.1f ms\n", round, shown, djpegMs);
    }

    const double oursMs = bench::median(ours);
    const double djpegMs = bench::median(djpeg);
    std::printf("ratio=%.3f ours_ms=%.1f djpeg_ms=%.1f\n", oursMs / djpegMs, oursMs, djpegMs);
    return 0;
}
