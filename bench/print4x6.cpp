// Time from the print command to the job handed to CUPS for a "4 X 6" page
// of three 24-megapixel JPEGs printed at 300 dpi, against three djpeg
// decodes of the same files (to /dev/null).
//
//   bench_print4x6 <queue> <rounds> <picture.jpg> x 3
//
// Printing and the three decodes are measured in turns, in the same run,
// after one warm-up of each. Prints on standard output
//   ratio=R print_ms=A djpeg3_ms=B
// with the medians A and B and R = A / B.

#include "BenchTools.h"
#include "PrintBench.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s <queue> <rounds> <a.jpg> <b.jpg> <c.jpg>\n", argv[0]);
        return 2;
    }
    const QString queue = QString::fromLocal8Bit(argv[1]);
    const int rounds = std::max(5, std::atoi(argv[2]));
    const QStringList pictures{QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                               QString::fromLocal8Bit(argv[5])};

    bench::PrintPage page;
    if (!page.fill(PageLayouts::FourBySix, pictures))
        return 1;

    auto timePrint = [&]() -> double {
        QPrinter printer(QPrinter::HighResolution);
        bench::setUpPrinter(printer, queue, 300, QStringLiteral("Lumivo bench 4 X 6"));
        QElapsedTimer timer;
        timer.start();
        const LayoutPrinter::Result result = LayoutPrinter::print(printer, page.request, 1);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (result.outcome != LayoutPrinter::Outcome::Printed) {
            std::fprintf(stderr, "printing failed: %s\n", qPrintable(result.error));
            return -1;
        }
        return ms;
    };
    auto timeDecodes = [&]() -> double {
        double total = 0;
        for (const QString& picture : pictures) {
            const double ms = bench::timeDjpeg(picture);
            if (ms < 0)
                return -1;
            total += ms;
        }
        return total;
    };

    if (timePrint() < 0 || timeDecodes() < 0)
        return 1;
    std::vector<double> printing, decoding;
    for (int round = 0; round < rounds; ++round) {
        printing.push_back(timePrint());
        decoding.push_back(timeDecodes());
        if (printing.back() < 0 || decoding.back() < 0)
            return 1;
    }
    const double ours = bench::median(printing);
    const double reference = bench::median(decoding);
    std::printf("ratio=%.2f print_ms=%.0f djpeg3_ms=%.0f\n", ours / reference, ours, reference);
    return 0;
}
