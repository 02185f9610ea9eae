// Peak memory of the program while the Thumbs tab of the main window shows
// 10 000 pictures and is scrolled from the first row to the last.
//
//   bench_thumbs10k_peak_mb <picture folder> <name folder> <cache folder> [count]
//
// The picture folder holds photo-01.jpg ... photo-50.jpg (bench_make_pictures);
// the name folder gets copies of them and `count` (10 000 unless told) hard
// links to the copies, pic-00001.jpg ..., made when missing: the thumbnail
// cache keys on the file's URI, so every name is a picture of its own. The thumbnail cache
// ($XDG_CACHE_HOME/thumbnails) goes into the cache folder, emptied first,
// so every thumbnail is decoded. Put both folders on the disk the user's
// pictures and cache would be on.
//
// The window (1600 x 1000) gets the list, the Thumbs tab is chosen, and the
// view is paged down (a viewport height a step, the events processed)
// after the rows each step shows, and those around them, are made, until
// the last row is on screen. Run it in a process of its own: it reports the
// process's peak resident memory (VmHWM). Prints on standard output
//   mb=M start_mb=S seconds=T steps=N made=K
// with M the peak over the whole run, S the peak before the tab was chosen,
// T the time the filling and scrolling took and K the thumbnails made.

#include "PagingBench.h"

#include "viewer/ViewerThumbnails.h"
#include "widgets/ThumbnailView.h"

#include <QScrollBar>
#include <QTabWidget>

#include <unistd.h>

#include <cstdlib>

namespace {

// Names folder/pic-NNNNN.jpg for the pictures: hard links to copies of them
// in folder/distinct (links cannot reach another file system); empty on failure.
QStringList linkNames(const QStringList& pictures, const QString& folder, int count)
{
    const QDir distinct(QDir(folder).filePath(QStringLiteral("distinct")));
    if (!QDir().mkpath(distinct.path()))
        return {};
    QStringList copies;
    for (const QString& picture : pictures) {
        const QString copy = distinct.filePath(QFileInfo(picture).fileName());
        if (!QFileInfo::exists(copy) && !QFile::copy(picture, copy)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(picture));
            return {};
        }
        copies << copy;
    }
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString name = QDir(folder).filePath(QStringLiteral("pic-%1.jpg").arg(i + 1, 5, 10, QChar('0')));
        if (!QFileInfo::exists(name)
            && ::link(QFile::encodeName(copies.at(i % copies.size())).constData(),
                      QFile::encodeName(name).constData()) != 0) {
            std::fprintf(stderr, "cannot link %s\n", qPrintable(name));
            return {};
        }
        names << name;
    }
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <picture folder> <name folder> <cache folder> [count]\n", argv[0]);
        return 2;
    }
    const QString cacheFolder = QDir(QString::fromLocal8Bit(argv[3])).absolutePath();
    QDir(cacheFolder).removeRecursively();
    QDir().mkpath(cacheFolder);
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheFolder));
    QApplication application(argc, argv);
    const int count = argc > 4 ? std::max(1, std::atoi(argv[4])) : 10000;
    const QStringList distinct = bench::pictures(QString::fromLocal8Bit(argv[1]), 50);
    if (distinct.isEmpty())
        return 1;
    const QStringList names = linkNames(distinct, QString::fromLocal8Bit(argv[2]), count);
    if (names.isEmpty())
        return 1;

    bench::BenchWindow window;
    window.state().setPictures(names);
    window.state().CurrentPicture = 0;
    ThumbnailView& view = *window.window().controls().THBImgThumb1;
    const double startMb = bench::peakResidentMb();
    QElapsedTimer timer;
    timer.start();

    window.window().controls().Tab1->setCurrentIndex(ViewerThumbnails::ThumbsTab);
    QScrollBar& bar = *view.verticalScrollBar();
    const auto waitForRows = [&view] {
        return bench::BenchWindow::waitUntil([&view] { return view.thumbnails().seenLast() >= 0 && view.allLoaded(); },
                                             600000);
    };
    int steps = 0;
    for (;;) {
        if (!waitForRows()) {
            std::fprintf(stderr, "the rows of step %d were not made\n", steps);
            return 1;
        }
        if (view.thumbnails().seenLast() >= count - 1)
            break;
        bar.setValue(bar.value() + view.viewport()->height());
        QApplication::processEvents();
        ++steps;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("mb=%.0f start_mb=%.0f seconds=%.1f steps=%d made=%d\n", bench::peakResidentMb(), startMb, seconds,
                steps, view.thumbnails().loader().madeCount());
    return 0;
}
