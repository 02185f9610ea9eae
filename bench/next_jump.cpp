// Time from the Next key to the first picture painted in the main window
// when the picture was not decoded ahead (a jump through the jump box),
// against the time djpeg takes to decode the same 24-megapixel file into a
// file in memory.
//
//   bench_next_jump <picture folder> <count> [rounds] [djpeg output file]
//
// The window (1600 x 1000) shows photo-01.jpg ... photo-<count>.jpg (at
// least 8 distinct files). Each round types the number of a picture about
// half the list away into the jump box and presses Enter there, which runs
// Next; that picture is never a neighbour of the shown one, so it is not in
// the loader's cache. The time runs from Enter to the end of the main view's
// first paint that shows the new picture: the reduced preview the loader
// delivers first. Before each press every decode has finished. The two are
// measured in turns after one warm-up of each. Prints on standard output
//   ratio=R ours_ms=A djpeg_ms=B
// with the medians A and B and R = A / B.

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
        std::fprintf(stderr, "usage: %s <picture folder> <count> [rounds] [djpeg output file]\n", argv[0]);
        return 2;
    }
    const QStringList pictures = bench::pictures(QString::fromLocal8Bit(argv[1]), std::max(8, std::atoi(argv[2])));
    const int rounds = argc > 3 ? std::max(5, std::atoi(argv[3])) : 9;
    const QString output = QString::fromLocal8Bit(argc > 4 ? argv[4] : "/dev/shm/lumivo-bench-djpeg.ppm");
    if (pictures.isEmpty())
        return 1;

    bench::BenchWindow window;
    bench::PaintTimer timer(application, window);
    if (!window.showFirst(pictures))
        return 1;
    const QLineEdit* jumpBox = window.window().controls().JumpTo;

    std::vector<double> ours;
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
        const double before = djpegFirst ? bench::timeDjpeg(target, output) : 0;
        typeJumpNumber(window, index);
        if (jumpBox->text() != QString::number(index + 1)) {
            std::fprintf(stderr, "the jump box holds \"%s\"\n", qPrintable(jumpBox->text()));
            return 1;
        }
        window.settle();
        const double shown = timer.timeKey(Qt::Key_Return, QStringLiteral("\r"));
        const QSize firstShown = timer.paintedSize();
        const bool full = window.waitFull(target);
        window.settle();
        const double djpegMs = djpegFirst ? before : bench::timeDjpeg(target, output);
        if (djpegMs < 0 || shown < 0 || !full || state.CurrentPicture != index) {
            std::fprintf(stderr, "round %d failed (djpeg %.1f ms, shown %.1f ms, at entry %d)\n", round,
                         djpegMs, shown, state.CurrentPicture);
            return 1;
        }
        if (round >= 0) {   // round -1 warms up
            ours.push_back(shown);
            djpeg.push_back(djpegMs);
        }
        std::fprintf(stderr, "next_jump: round %d to entry %d ours %.1f ms (first painted %dx%d) djpeg %.1f ms\n",
                     round, index, shown, firstShown.width(), firstShown.height(), djpegMs);
    }
    std::remove(output.toLocal8Bit().constData());

    const double oursMs = bench::median(ours);
    const double djpegMs = bench::median(djpeg);
    std::printf("ratio=%.3f ours_ms=%.1f djpeg_ms=%.1f\n", oursMs / djpegMs, oursMs, djpegMs);
    return 0;
}
