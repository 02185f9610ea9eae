// The share of presses of a held Right key after which the main window
// painted a picture of the new entry before the next press.
//
//   bench_hold_key_shown <picture folder> [count] [repeat ms]
//
// The window (1600 x 1000) gets camera-01.jpg ... camera-<count>.jpg (50
// unless told; camera-like 24-megapixel files, a third of them portrait
// through EXIF orientation 6, as bench_make_pictures camera makes them),
// shows the first and lets every decode finish. Then Right is held: count - 1
// presses, one every `repeat` ms (50 unless told), on the keyboard's schedule
// (HeldKey in PagingBench.h says when a press counts). Each file is met once.
// Prints on standard output
//   ratio=S shown=N presses=P repeat_ms=R
// with S = N / P, and to standard error what each press brought.

#include "PagingBench.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::PaintClockApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <picture folder> [count] [repeat ms]\n", argv[0]);
        return 2;
    }
    const int count = argc > 2 ? std::max(3, std::atoi(argv[2])) : 50;
    const int repeatMs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 50;
    const QStringList pictures = bench::pictures(QString::fromLocal8Bit(argv[1]), count, QStringLiteral("camera"));
    if (pictures.isEmpty())
        return 1;

    bench::BenchWindow window;
    bench::HeldKey held(application, window);
    if (!window.showFirst(pictures))
        return 1;
    window.settle();

    const std::vector<bench::HeldKey::Press>& presses = held.hold(Qt::Key_Right, count - 1, repeatMs);
    int shown = 0;
    for (std::size_t index = 0; index < presses.size(); ++index) {
        const bench::HeldKey::Press& press = presses[index];
        const QString name = QFileInfo(press.path).fileName();
        if (press.paintedMs >= 0) {
            ++shown;
            std::fprintf(stderr, "hold_key_shown: press %zu at %.0f ms (%.0f late) to %s: painted %dx%d after %.1f ms\n",
                         index + 1, press.sentMs, press.lateMs, qPrintable(name), press.paintedSize.width(),
                         press.paintedSize.height(), press.paintedMs);
        } else {
            std::fprintf(stderr, "hold_key_shown: press %zu at %.0f ms (%.0f late) to %s: nothing painted\n",
                         index + 1, press.sentMs, press.lateMs, qPrintable(name));
        }
    }
    window.settle();
    const int total = int(presses.size());
    std::printf("ratio=%.3f shown=%d presses=%d repeat_ms=%d\n", double(shown) / total, shown, total, repeatMs);
    return 0;
}
