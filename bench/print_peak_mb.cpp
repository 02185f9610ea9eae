// Peak memory of the program while it prints two "5 X 7" pages of
// 24-megapixel JPEGs at 600 dpi (one page, two copies: two documents).
//
//   bench_print_peak_mb <queue> <a.jpg> <b.jpg>
//
// Prints on standard output mb=M start_mb=S, from the process's peak
// resident memory (VmHWM).

#include "BenchTools.h"
#include "PrintBench.h"

#include <QApplication>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <queue> <a.jpg> <b.jpg>\n", argv[0]);
        return 2;
    }
    bench::PrintPage page;
    if (!page.fill(PageLayouts::FiveBySeven, {QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])}))
        return 1;
    const double startMb = bench::peakResidentMb();
    QPrinter printer(QPrinter::HighResolution);
    bench::setUpPrinter(printer, QString::fromLocal8Bit(argv[1]), 600, QStringLiteral("Lumivo bench 5 X 7"));
    const LayoutPrinter::Result result = LayoutPrinter::print(printer, page.request, 2);
    if (result.outcome != LayoutPrinter::Outcome::Printed || result.documents != 2) {
        std::fprintf(stderr, "printing failed: %s\n", qPrintable(result.error));
        return 1;
    }
    const double peakMb = bench::peakResidentMb();
    if (peakMb < 0)
        return 1;
    std::printf("mb=%.0f start_mb=%.0f\n", peakMb, startMb);
    return 0;
}
