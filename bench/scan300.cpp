// Time to scan a full-area 300 dpi colour page from the SANE test backend
// as the scan window does (scanner interface started, scanner opened,
// options set, page read into a picture), against scanimage scanning the
// same page with the same options into a file.
//
//   bench_scan300 [rounds] [scanimage output file]
//
// SANE_CONFIG_DIR is set to a folder of its own whose dll.conf names only
// the test backend, for both. The two are measured in turns after one
// warm-up of each. Prints on standard output
//   ratio=R ours_ms=A scanimage_ms=B
// with the medians A and B and R = A / B.

#include "BenchTools.h"

#include "intake/SaneDevice.h"
#include "intake/SaneSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kResolution = 300.0;
constexpr double kWidthMm = 200.0;   // the test backend's whole area
constexpr double kHeightMm = 200.0;

bool setOption(SaneDevice& device, const char* name, const QVariant& value)
{
    const ScanOption* option = findScanOption(device.options(), QLatin1String(name));
    if (!option || !device.setOption(option->index, value).ok) {
        std::fprintf(stderr, "option %s could not be set\n", name);
        return false;
    }
    return true;
}

// Milliseconds of one scan; negative on failure.
double timeOurs(QSize* size)
{
    QElapsedTimer timer;
    timer.start();
    const SaneSession session;
    QString error;
    std::unique_ptr<SaneDevice> device = session.open(QStringLiteral("test"), &error);
    if (!device) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return -1;
    }
    if (!setOption(*device, "mode", QStringLiteral("Color")) || !setOption(*device, "tl-x", 0.0)
        || !setOption(*device, "tl-y", 0.0) || !setOption(*device, "br-x", kWidthMm)
        || !setOption(*device, "br-y", kHeightMm) || !setOption(*device, "resolution", kResolution))
        return -1;
    const std::atomic<bool> notCancelled{false};
    const SaneDevice::Page page = device->scanPage({}, notCancelled);
    if (page.image.isNull()) {
        std::fprintf(stderr, "scan failed: %s\n", qPrintable(page.error));
        return -1;
    }
    *size = page.image.size();
    device.reset();
    return timer.nsecsElapsed() / 1e6;
}

double timeScanimage(const QString& output)
{
    return bench::timeProgram({QStringLiteral("scanimage"), QStringLiteral("-d"), QStringLiteral("test"),
                               QStringLiteral("--mode"), QStringLiteral("Color"), QStringLiteral("--resolution"),
                               QString::number(kResolution), QStringLiteral("-l"), QStringLiteral("0"),
                               QStringLiteral("-t"), QStringLiteral("0"), QStringLiteral("-x"),
                               QString::number(kWidthMm), QStringLiteral("-y"), QString::number(kHeightMm),
                               QStringLiteral("--format=pnm"), QStringLiteral("-o"), output});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 7;
    const QString output = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/dev/shm/lumivo-bench-scan.pnm");

    QTemporaryDir config;
    QFile dll(QDir(config.path()).filePath(QStringLiteral("dll.conf")));
    if (!config.isValid() || !dll.open(QIODevice::WriteOnly) || dll.write("test\n") < 0) {
        std::fprintf(stderr, "no SANE configuration folder\n");
        return 1;
    }
    dll.close();
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(config.path()));

    QSize size;
    if (timeOurs(&size) < 0 || timeScanimage(output) < 0) {
        std::fprintf(stderr, "warm-up failed (is scanimage installed?)\n");
        return 1;
    }
    std::vector<double> ours;
    std::vector<double> theirs;
    for (int i = 0; i < rounds; ++i) {
        const double a = timeOurs(&size);
        const double b = timeScanimage(output);
        if (a < 0 || b < 0)
            return 1;
        ours.push_back(a);
        theirs.push_back(b);
    }
    QFile::remove(output);
    const double a = bench::median(ours);
    const double b = bench::median(theirs);
    std::fprintf(stderr, "scan300: page %dx%d\n", size.width(), size.height());
    std::printf("ratio=%.3f ours_ms=%.1f scanimage_ms=%.1f\n", a / b, a, b);
    return 0;
}
