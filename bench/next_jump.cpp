// Time from the Next key to the picture painted in the main window when the
// picture was not decoded ahead (a jump through the jump box): to its first
// paint and to the paint of the full picture, each against the time djpeg
// takes to decode the same 24-megapixel file (to /dev/null).
//
//   bench_next_jump <picture folder> <count> [rounds] [kind]
//
// The window (1600 x 1000) shows <kind>-01.jpg ... <kind>-<count>.jpg (at
// least 8 distinct files; kind photo unless told, camera for the camera-like
// files with their stored previews, a third of them portrait). Each round types the number of a picture about
// half the list away into the jump box and presses Enter there, which runs
// Next; that picture is never a neighbour of the shown one, so it is not in
// the loader's cache. Two times run from Enter: "first" to the end of the
// main view's first paint that shows the new picture (whatever the loader
// delivers first), "full" to the end of the first paint after the full
// picture was put into the view. Before each press every decode has
// finished. The window and djpeg are measured in turns after one warm-up of
// each. Prints on standard output
//   first_ratio=F full_ratio=U first_ms=A full_ms=B djpeg_ms=D
// with the medians A, B and D, F = A / D and U = B / D.

#include "PagingBench.h"

#include <QLineEdit>

#include <cstdlib>

namespace {

// The entry about half the list away from `current`: never a neighbour of
// it, never `current` itself, and never reached from the last entry (where
// Next wraps to the first without reading the jump box).
int jumpTarget(int current, int count)
{
    const int half = count / 2;
    return current < half ? current + half : current - half + 1;
}

// Types the picture number of `index` into the jump box, as the user does.
void typeJumpNumber(bench::BenchWindow& window, int index)
{
    QLineEdit* jumpBox = window.window().controls().JumpTo;
    window.view().setFocus();
    jumpBox->setFocus();
    QApplication::processEvents();
    for (const QChar digit : QString::number(index + 1))
        window.press(Qt::Key_0 + digit.digitValue(), QString(digit));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::PaintClockApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <picture folder> <count> [rounds] [kind]\n", argv[0]);
        return 2;
    }
    const QString kind = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("photo");
    const QStringList pictures =
        bench::pictures(QString::fromLocal8Bit(argv[1]), std::max(8, std::atoi(argv[2])), kind);
    const int rounds = argc > 3 ? std::max(5, std::atoi(argv[3])) : 9;
    if (pictures.isEmpty())
        return 1;

    bench::BenchWindow window;
    bench::PaintTimer timer(application, window);
    if (!window.showFirst(pictures))
        return 1;
    const QLineEdit* jumpBox = window.window().controls().JumpTo;

    std::vector<double> first;
    std::vector<double> full;
    std::vector<double> djpeg;
    for (int round = -1; round < rounds; ++round) {
        window.settle();
        const AppState& state = window.state();
        const int index = jumpTarget(state.CurrentPicture, state.PictureCount);
        const QString target = pictures.value(index);
        if (window.loader().isCached(target)) {
            std::fprintf(stderr, "the jump target %s is already decoded\n", qPrintable(target));
            return 1;
        }
        // Alternate which goes first, so that neither always follows the other.
        const bool djpegFirst = round % 2 == 0;
        const double before = djpegFirst ? bench::timeDjpeg(target) : 0;
        typeJumpNumber(window, index);
        if (jumpBox->text() != QString::number(index + 1)) {
            std::fprintf(stderr, "the jump box holds \"%s\"\n", qPrintable(jumpBox->text()));
            return 1;
        }
        window.settle();
        const double shown = timer.timeKey(Qt::Key_Return, QStringLiteral("\r"));
        const QSize firstShown = timer.paintedSize();
        const double fullShown = timer.fullMs();
        const bool isFull = window.waitFull(target);
        window.settle();
        const double djpegMs = djpegFirst ? before : bench::timeDjpeg(target);
        if (djpegMs < 0 || shown < 0 || fullShown < 0 || !isFull || state.CurrentPicture != index) {
            std::fprintf(stderr, "round %d failed (djpeg %.1f ms, first %.1f ms, full %.1f ms, at entry %d)\n",
                         round, djpegMs, shown, fullShown, state.CurrentPicture);
            return 1;
        }
        if (round >= 0) {   // round -1 warms up
            first.push_back(shown);
            full.push_back(fullShown);
            djpeg.push_back(djpegMs);
        }
        std::fprintf(stderr, "next_jump: round %d to entry %d first %.1f ms (%dx%d) full %.1f ms djpeg %.1f ms\n",
                     round, index, shown, firstShown.width(), firstShown.height(), fullShown, djpegMs);
    }
    const double firstMs = bench::median(first);
    const double fullMs = bench::median(full);
    const double djpegMs = bench::median(djpeg);
    std::printf("first_ratio=%.3f full_ratio=%.3f first_ms=%.1f full_ms=%.1f djpeg_ms=%.1f\n", firstMs / djpegMs,
                fullMs / djpegMs, firstMs, fullMs, djpegMs);
    return 0;
}
