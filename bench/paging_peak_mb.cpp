// Peak memory of the program while the main window pages through 24-megapixel
// pictures.
//
//   bench_paging_peak_mb <picture folder> <count> [pages]
//
// The window (1600 x 1000) gets the list photo-01.jpg ... photo-<count>.jpg,
// repeated to `pages` entries (50 unless told; give as many distinct files
// as pages, so that the loader's cache never holds a picture from an earlier
// pass). It shows the first and then presses Right until it has shown every
// entry, waiting for each full picture before the next press, as a user
// reading them one by one does. Run it in a process of its own: it reports
// the process's peak resident memory (VmHWM). Prints on standard output
//   mb=M start_mb=S seconds=T
// with M the peak over the whole run, S the peak before the first picture
// and T the time the paging took.

#include "PagingBench.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <picture folder> <count> [pages]\n", argv[0]);
        return 2;
    }
    const QStringList distinct = bench::pictures(QString::fromLocal8Bit(argv[1]), std::max(3, std::atoi(argv[2])));
    const int pages = argc > 3 ? std::max(3, std::atoi(argv[3])) : 50;
    if (distinct.isEmpty())
        return 1;
    QStringList pictures;
    for (int entry = 0; entry < pages; ++entry)
        pictures << distinct.at(entry % distinct.size());

    bench::BenchWindow window;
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
    const double seconds = timer.elapsed() / 1000.0;
    const double peakMb = bench::peakResidentMb();
    if (peakMb < 0) {
        std::fprintf(stderr, "no VmHWM in /proc/self/status\n");
        return 1;
    }
    std::printf("mb=%.0f start_mb=%.0f seconds=%.1f\n", peakMb, startMb, seconds);
    return 0;
}
