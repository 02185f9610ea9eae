// Peak memory of the program while the main window pages through 24-megapixel
// pictures.
//
//   bench_paging_peak_mb <picture folder> <count> [pages] [photo|camera] [held repeat ms]
//
// The window (1600 x 1000) gets the list <kind>-01.jpg ... <kind>-<count>.jpg
// (photo unless told; camera files are camera-like, a third of them portrait
// through EXIF orientation 6), repeated to `pages` entries (50 unless told;
// give as many distinct files as pages, so that the loader's cache never
// holds a picture from an earlier pass). It shows the first and then presses
// Right until it has shown every entry, waiting for each full picture before
// the next press, as a user reading them one by one does. With a repeat
// time (0: none) it then holds Right over the list once more, a press every
// `repeat` ms on the keyboard's schedule (HeldKey in PagingBench.h), and lets
// every decode finish. Run it in a process of its own: it reports the
// process's peak resident memory (VmHWM). Prints on standard output
//   mb=M slow_mb=W start_mb=S seconds=T
// with M the peak over the whole run, W the peak after the slow paging, S
// the peak before the first picture and T the time the paging took.

#include "PagingBench.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::PaintClockApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <picture folder> <count> [pages] [photo|camera] [held repeat ms]\n", argv[0]);
        return 2;
    }
    const QString kind = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("photo");
    const QStringList distinct =
        bench::pictures(QString::fromLocal8Bit(argv[1]), std::max(3, std::atoi(argv[2])), kind);
    const int pages = argc > 3 ? std::max(3, std::atoi(argv[3])) : 50;
    const int repeatMs = argc > 5 ? std::max(0, std::atoi(argv[5])) : 0;
    if (distinct.isEmpty())
        return 1;
    QStringList pictures;
    for (int entry = 0; entry < pages; ++entry)
        pictures << distinct.at(entry % distinct.size());

    bench::BenchWindow window;
    bench::HeldKey held(application, window);
    const double startMb = bench::peakResidentMb();
    QElapsedTimer timer;
    timer.start();
    if (!window.showFirst(pictures))
        return 1;
    for (int entry = 1; entry < pages; ++entry) {
        window.press(Qt::Key_Right);
        if (window.state().CurrentPicture != entry || !window.waitFull(pictures.at(entry)))
            return 1;
    }
    window.settle();
    const double slowMb = bench::peakResidentMb();
    if (repeatMs > 0) {
        int shown = 0;
        for (const bench::HeldKey::Press& press : held.hold(Qt::Key_Right, pages, repeatMs))
            shown += press.paintedMs >= 0 ? 1 : 0;
        window.settle();
        std::fprintf(stderr, "paging_peak_mb: held Right %d times every %d ms, %d shown\n", pages, repeatMs, shown);
    }
    const double seconds = timer.elapsed() / 1000.0;
    const double peakMb = bench::peakResidentMb();
    if (peakMb < 0) {
        std::fprintf(stderr, "no VmHWM in /proc/self/status\n");
        return 1;
    }
    std::printf("mb=%.0f slow_mb=%.0f start_mb=%.0f seconds=%.1f\n", peakMb, slowMb, startMb, seconds);
    return 0;
}
