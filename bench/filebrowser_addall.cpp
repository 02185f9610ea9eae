// Time that Add All of the picture picker takes over a big folder, from the
// click to the picked list filled and painted, against find picking the same
// files from the folder (every entry read, files only, named *.jpg in any
// case), its output going to /dev/null. Add All does that and sorts the files
// and fills the list: it should not take much longer.
//
//   bench_filebrowser_addall <scratch folder> [rounds]
//
// The folder (made in the scratch folder and removed at the end) holds
// 40 000 .JPG files, 20 other files and 20 folders named like pictures. The
// picker (Select Files, 1000 x 640) is opened on it with the JPG type box
// checked and has finished listing it before the first click; Remove All
// empties the list between clicks. The two are measured in turns after one
// warm-up of each. Prints on standard output
//   ratio=R ours_ms=A find_ms=B files=N
// with the medians A and B, R = A / B and N the files Add All picked.

#include "BenchTools.h"

#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/Messages.h"
#include "core/settings/SettingsStore.h"
#include "picking/PickListModel.h"
#include "picking/SelectFiles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kPictures = 40000;
constexpr int kOthers = 20;

bool makeFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    for (int i = 0; i < kPictures; ++i) {
        if (!QFile(folder + QStringLiteral("/IMG_%1.JPG").arg(i, 5, 10, QChar('0'))).open(QIODevice::WriteOnly))
            return false;
    }
    for (int i = 0; i < kOthers; ++i) {
        QFile(folder + QStringLiteral("/note%1.txt").arg(i)).open(QIODevice::WriteOnly);
        QDir().mkpath(folder + QStringLiteral("/sub%1.jpg").arg(i));
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <scratch folder> [rounds]\n", argv[0]);
        return 2;
    }
    const int rounds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 9;
    QDir().mkpath(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir dir(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/addall-XXXXXX"));
    const QString folder = dir.filePath(QStringLiteral("pictures"));
    if (!dir.isValid() || !makeFolder(folder)) {
        std::fprintf(stderr, "cannot make the folder %s\n", qPrintable(folder));
        return 1;
    }
    const AppPaths paths = AppPaths::underFolder(dir.filePath(QStringLiteral("program")));
    QDir().mkpath(paths.programFolder());
    SettingsStore settings(paths.settingsFile());
    settings.setText(QStringLiteral("JPG"), QStringLiteral("1"));
    settings.setText(QStringLiteral("ShellFolder"), folder);
    AppState state;
    RecordingMessages messages;

    SelectFiles picker(state, settings, paths, messages);
    picker.show();
    // The folder view lists in the background: let it finish first.
    const QAbstractItemView* view = picker.panel().view();
    QElapsedTimer listing;
    listing.start();
    while (view->model()->rowCount(view->rootIndex()) < kPictures && listing.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QApplication::processEvents();
    std::fprintf(stderr, "filebrowser_addall: the folder view listed %d entries after %lld ms\n",
                 view->model()->rowCount(view->rootIndex()), static_cast<long long>(listing.elapsed()));

    const auto timeAddAll = [&]() -> double {
        picker.RemoveAll();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        picker.AddAllButton->click();
        QApplication::processEvents();   // the list's paint
        const double ms = timer.nsecsElapsed() / 1e6;
        return picker.pickList().count() == kPictures ? ms : -1;
    };
    const QStringList find{QStringLiteral("find"), folder, QStringLiteral("-maxdepth"), QStringLiteral("1"),
                           QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("-iname"), QStringLiteral("*.jpg")};
    const QString devNull = QStringLiteral("/dev/null");

    if (timeAddAll() < 0 || bench::timeProgram(find, devNull) < 0) {
        std::fprintf(stderr, "warm-up failed: Add All picked %d files\n", picker.pickList().count());
        return 1;
    }
    std::vector<double> ours;
    std::vector<double> reference;
    if (!bench::timeInTurns(rounds, timeAddAll, [&] { return bench::timeProgram(find, devNull); }, &ours,
                            &reference))
        return 1;

    const double oursMs = bench::median(ours);
    const double findMs = bench::median(reference);
    std::printf("ratio=%.3f ours_ms=%.1f find_ms=%.1f files=%d\n", oursMs / findMs, oursMs, findMs,
                picker.pickList().count());
    return 0;
}
