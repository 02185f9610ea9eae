// Time to load the command-bar buttons from a large LMV.INI (40 buttons
// behind about 20 MB of other sections), against the time dd takes to read
// the same file once.
//
//   bench_ini_buttons <scratch folder> [rounds]
//
// Prints on standard output
//   ratio=R ours_ms=A dd_ms=B
// with the medians A and B and R = A / B.

#include "BenchTools.h"

#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/settings/ButtonBarConfig.h"
#include "core/Messages.h"
#include "core/settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

bool writeProfile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray filler = "[Filler]\r\n";
    // The filler grows until it reaches 20 MiB. Each line is "Line", the index, "=", 60 x's and
    // CRLF, so "Line0=..." takes 68 bytes and the loop runs roughly 300 000 times.
    for (int i = 0; filler.size() < 20 * 1024 * 1024; ++i)
        filler += "Line" + QByteArray::number(i) + "=" + QByteArray(60, 'x') + "\r\n";
    file.write(filler);
    // The [Buttons] section is written after the filler, so the loader has to get past all 20 MiB
    // before it reaches the buttons.
    QByteArray buttons = "[Buttons]\r\nNumButtons=40\r\n";
    for (int k = 1; k <= 40; ++k) {
        const QByteArray n = QByteArray::number(k);
        buttons += "ButtonName" + n + "=Button " + n + "\r\nButtonPath" + n + "=/tmp/out" + n
            + "\r\nButtonType" + n + "=Copy\r\nSendList" + n + "=0\r\nResolution" + n
            + "=640\r\nQuality" + n + "=90\r\n";
    }
    // Success depends on this final write alone; each of the 40 buttons adds six keys.
    return file.write(buttons) == buttons.size();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_ini_buttons <scratch folder> [rounds]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int rounds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 5;
    QDir().mkpath(folder);
    const AppPaths paths = AppPaths::underFolder(folder);
    if (!writeProfile(paths.iniFile()))
        return 1;
    SettingsStore settings(QDir(folder).filePath(QStringLiteral("bench.conf")));
    RecordingMessages messages;
    // The config is built once, outside the loop, so each round times only LoadButtonBar.
    const ButtonBarConfig config(paths, settings, messages);

    std::vector<double> ours;
    std::vector<double> reference;
    // Using <= gives rounds + 1 passes; pass 0 is the warm-up, and it is dropped at the continue
    // below.
    for (int round = 0; round <= rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const auto buttons = config.LoadButtonBar();
        const double ms = timer.nsecsElapsed() / 1e6;
        // A null result or any count other than 41 ends the run with status 1.
        if (!buttons || buttons->size() != 41)
            return 1;
        // dd reads the whole profile in 1 MiB blocks into /dev/null, and status=none keeps its
        // report off standard error.
        const double dd = bench::timeProgram({QStringLiteral("dd"), QStringLiteral("if=") + paths.iniFile(),
                                              QStringLiteral("of=/dev/null"), QStringLiteral("bs=1M"),
                                              QStringLiteral("status=none")});
        if (dd < 0)
            return 1;
        if (round == 0)
            continue;   // warm-up
        ours.push_back(ms);
        reference.push_back(dd);
    }
    const double a = bench::median(ours);
    const double b = bench::median(reference);
    std::printf("ratio=%.3f ours_ms=%.1f dd_ms=%.1f\n", a / b, a, b);
    // The 20 MB profile is removed only after a successful run.
    QFile::remove(paths.iniFile());
    return 0;
}
