// Add All and listing in the picture browser over a folder of 40 000 empty
// .jpg files (and a few other files and folders): the time Add All takes to
// enumerate them, and the time the folder view takes to list them all.
// Prints "filebrowser_addall ms=M goal<=1000" and
// "filebrowser_list40k ms=M goal<=10000".

#include "core/AppPaths.h"
#include "core/settings/SettingsStore.h"
#include "widgets/FileBrowserPanel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int kCount = 40000;
    QTemporaryDir dir;
    const AppPaths paths = AppPaths::underFolder(dir.filePath(QStringLiteral("program")));
    QDir().mkpath(paths.programFolder());
    const QString folder = dir.filePath(QStringLiteral("pictures"));
    QDir().mkpath(folder);
    for (int i = 0; i < kCount; ++i)
        QFile(folder + QStringLiteral("/IMG_%1.JPG").arg(i)).open(QIODevice::WriteOnly);
    for (int i = 0; i < 20; ++i) {
        QFile(folder + QStringLiteral("/note%1.txt").arg(i)).open(QIODevice::WriteOnly);
        QDir().mkpath(folder + QStringLiteral("/sub%1.jpg").arg(i));
    }
    SettingsStore settings(paths.settingsFile());
    settings.setText(QStringLiteral("JPG"), QStringLiteral("1"));
    settings.setText(QStringLiteral("ShellFolder"), folder);

    QElapsedTimer listing;
    listing.start();
    FileBrowserPanel panel(settings, paths, FileBrowserSettings{});
    panel.resize(900, 700);
    panel.show();

    std::vector<qint64> times;
    qsizetype added = 0;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        added = panel.pickedFiles(FileBrowserPanel::ItemScope::All).size();
        times.push_back(timer.elapsed());
    }
    std::sort(times.begin(), times.end());
    std::fprintf(stderr, "Add All enumerated %lld files\n", static_cast<long long>(added));
    std::printf("filebrowser_addall ms=%lld goal<=1000\n", static_cast<long long>(times[times.size() / 2]));

    const QAbstractItemView* view = panel.view();
    while (view->model()->rowCount(view->rootIndex()) < kCount + 20 && listing.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    std::fprintf(stderr, "view lists %d items\n", view->model()->rowCount(view->rootIndex()));
    std::printf("filebrowser_list40k ms=%lld goal<=10000\n", static_cast<long long>(listing.elapsed()));
    return added == kCount ? 0 : 1;
}
