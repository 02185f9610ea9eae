#pragma once

// What the paging benchmarks share: the program's main window over a
// throw-away program folder, a clock that notes when the main view has
// painted, key presses delivered as the keyboard delivers them (one at a time
// or held down and repeating), djpeg runs to compare with, and medians.

#include "BenchTools.h"

#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/Messages.h"
#include "core/settings/SettingsStore.h"
#include "viewer/LumivoViewer.h"
#include "viewer/ViewerContext.h"
#include "viewer/ViewerControls.h"
#include "viewer/ViewerPaging.h"
#include "widgets/ImageView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// The benchmark pictures <kind>-01.jpg ... of a folder (as bench_make_pictures
// names them: kind is photo or camera), `count` of them; empty when one is
// missing.
inline QStringList pictures(const QString& folder, int count, const QString& kind = QStringLiteral("photo"))
{
    QStringList paths;
    for (int number = 1; number <= count; ++number) {
        const QString name = QStringLiteral("%1-%2.jpg").arg(kind).arg(number, 2, 10, QChar('0'));
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo::exists(path)) {
            std::fprintf(stderr, "no picture %s (run bench_make_pictures with a larger count)\n", qPrintable(path));
            return {};
        }
        paths << path;
    }
    return paths;
}

// The application, which also notes when a watched widget has finished a
// paint: paint events pass through notify(), so the time taken after it
// returns is the time the paint was done.
class PaintClockApplication : public QApplication {
public:
    using QApplication::QApplication;

    // Runs `painted` after each finished paint of `widget`.
    void watchPaints(QWidget* widget, std::function<void()> painted)
    {
        m_watched = widget;
        m_painted = std::move(painted);
    }

    bool notify(QObject* receiver, QEvent* event) override
    {
        const bool isPaint = event->type() == QEvent::Paint && receiver == m_watched;
        const bool result = QApplication::notify(receiver, event);
        if (isPaint && m_painted)
            m_painted();
        return result;
    }

private:
    QObject* m_watched = nullptr;
    std::function<void()> m_painted;
};

// The main window over a throw-away program folder, about as large as a
// desktop window, with the first picture of a list shown.
class BenchWindow {
public:
    static constexpr int kWidth = 1600;
    static constexpr int kHeight = 1000;

    BenchWindow()
    {
        QDir().mkpath(m_paths.programFolder());
        m_settings = std::make_unique<SettingsStore>(m_paths.settingsFile());
        m_settings->setText(QStringLiteral("PrintDirectory"), m_dir.path() + QStringLiteral("/print"));
        m_settings->setText(QStringLiteral("WebDirectory"), m_dir.path() + QStringLiteral("/web"));
        m_window = std::make_unique<LumivoViewer>(m_state, *m_settings, m_paths, m_messages);
        m_window->resize(kWidth, kHeight);
        m_window->show();
        m_window->activateWindow();
        waitUntil([this] {
            return m_window->windowHandle() && m_window->windowHandle()->isExposed() && m_window->isActiveWindow();
        }, 5000);
    }

    LumivoViewer& window() { return *m_window; }
    AppState& state() { return m_state; }
    ImageView& view() { return *m_window->controls().THBImage1; }
    PictureLoader& loader() { return m_window->paging().loader(); }
    const RecordingMessages& messages() const { return m_messages; }

    // Fills the picture list as a picker does and shows its first picture
    // with Next, as the user does; false when it did not come.
    bool showFirst(const QStringList& pictures)
    {
        m_state.setPictures(pictures);
        m_state.CurrentPicture = 0;
        m_state.ListReady = false;
        view().setFocus();
        press(Qt::Key_Right);
        return waitFull(pictures.value(0));
    }

    // A key pressed and released as the keyboard does it: to the focused
    // control, or to the window when none has the focus.
    void press(int key, const QString& text = QString())
    {
        QWidget* target = m_window->focusWidget() ? m_window->focusWidget() : m_window.get();
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &up);
    }

    // Waits until the main view shows the full picture of `path`.
    bool waitFull(const QString& path, int timeoutMs = 20000)
    {
        const bool shown = waitUntil([&] {
            const ViewerContext& context = m_window->context();
            return context.viewShowsCurrent && context.editPath == path;
        }, timeoutMs);
        if (!shown)
            std::fprintf(stderr, "%s was not shown: %s\n", qPrintable(path), qPrintable(m_messages.last()));
        return shown;
    }

    // Lets every decode finish and its result arrive, and every pending
    // paint happen.
    void settle()
    {
        for (int pass = 0; pass < 3; ++pass) {
            loader().waitForIdle();
            QApplication::processEvents();
        }
    }

    static bool waitUntil(const std::function<bool()>& done, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > timeoutMs)
                return false;
            QApplication::processEvents();
            QThread::usleep(200);
        }
        return true;
    }

private:
    QTemporaryDir m_dir;
    AppPaths m_paths = AppPaths::underFolder(m_dir.path() + QStringLiteral("/program"));
    RecordingMessages m_messages;
    AppState m_state;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<LumivoViewer> m_window;
};

// Times from a key press to the first finished paint of the main view that
// shows another picture than before the press, and to the first finished
// paint after the full picture of the new entry was put into the view.
class PaintTimer {
public:
    PaintTimer(PaintClockApplication& application, BenchWindow& window) : m_window(window)
    {
        m_clock.start();
        QObject::connect(&window.window().paging(), &ViewerPaging::pictureShown, &m_context,
                         [this](const QString& path, bool isFull) {
                             if (m_armed && isFull && path == m_window.state().currentPath())
                                 m_fullPutInView = true;
                         });
        application.watchPaints(window.view().viewport(), [this] {
            if (!m_armed)
                return;
            if (m_paintedNs < 0 && m_window.view().picture().cacheKey() != m_oldPicture) {
                m_paintedNs = m_clock.nsecsElapsed();
                m_paintedSize = m_window.view().picture().size();
            }
            if (m_fullPaintedNs < 0 && m_fullPutInView)
                m_fullPaintedNs = m_clock.nsecsElapsed();
        });
    }

    // Milliseconds from pressing `key` to the first paint of another
    // picture; negative when none came within the time limit. The clock for
    // fullMs() keeps running until that paint or the limit.
    double timeKey(int key, const QString& text = QString(), int timeoutMs = 20000)
    {
        m_oldPicture = m_window.view().picture().cacheKey();
        m_paintedNs = -1;
        m_fullPaintedNs = -1;
        m_fullPutInView = false;
        m_armed = true;
        m_startNs = m_clock.nsecsElapsed();
        m_window.press(key, text);
        // No sleeping here: the wait itself must not add to the time.
        waitFor(m_paintedNs, timeoutMs);
        return m_paintedNs < 0 ? -1 : (m_paintedNs - m_startNs) / 1e6;
    }
    // Milliseconds from the last timed press to the first paint after the
    // full picture of the new entry was put into the view; negative when none
    // came within the time limit.
    double fullMs(int timeoutMs = 20000)
    {
        waitFor(m_fullPaintedNs, timeoutMs);
        m_armed = false;
        return m_fullPaintedNs < 0 ? -1 : (m_fullPaintedNs - m_startNs) / 1e6;
    }
    // The size of the picture that the first paint timed last showed.
    QSize paintedSize() const { return m_paintedSize; }

private:
    void waitFor(const qint64& paintNs, int timeoutMs)
    {
        while (paintNs < 0 && (m_clock.nsecsElapsed() - m_startNs) / 1000000 < timeoutMs)
            QApplication::processEvents();
    }

    BenchWindow& m_window;
    QObject m_context;   // ends the connection with the timer
    QElapsedTimer m_clock;
    bool m_armed = false;
    bool m_fullPutInView = false;
    qint64 m_oldPicture = 0;
    qint64 m_startNs = 0;
    qint64 m_paintedNs = -1;
    qint64 m_fullPaintedNs = -1;
    QSize m_paintedSize;
};

// A key held down with the keyboard repeating it: a press every `repeatMs`,
// on a schedule (press k is due at the start + k * repeatMs). Between presses
// the window thread handles its events as usual; when it was busy past a due
// time the press comes late, as queued presses do, and the next one follows
// as soon as it is due. A press counts as shown when, after it and before the
// next press is sent (for the last one: within repeatMs), a paint of the main
// view finished while the view held a picture of the new entry that was put
// there after the press.
class HeldKey {
public:
    struct Press {
        QString path;           // the entry the press went to
        double sentMs = 0;      // since the first press was due
        double lateMs = 0;      // after its due time
        double paintedMs = -1;  // from the press to the paint that showed it
        QSize paintedSize;      // the size of the picture painted
    };

    HeldKey(PaintClockApplication& application, BenchWindow& window) : m_window(window)
    {
        QObject::connect(&window.window().paging(), &ViewerPaging::pictureShown, &m_context,
                         [this](const QString& path, bool) { m_shownPath = path; });
        application.watchPaints(window.view().viewport(), [this] {
            if (m_current < 0)
                return;
            Press& press = m_presses[std::size_t(m_current)];
            const QImage& picture = m_window.view().picture();
            if (press.paintedMs < 0 && m_shownPath == press.path && picture.cacheKey() != m_pictureAtPress) {
                press.paintedMs = (m_clock.nsecsElapsed() - m_sentNs) / 1e6;
                press.paintedSize = picture.size();
            }
        });
    }

    // Holds `key` for `count` presses; what each brought.
    const std::vector<Press>& hold(int key, int count, int repeatMs)
    {
        m_presses.assign(std::size_t(count), Press{});
        QTimer wake;
        wake.setTimerType(Qt::PreciseTimer);
        wake.setSingleShot(true);
        m_clock.start();
        for (int index = 0; index <= count; ++index) {
            // The last press is watched for one repeat; no press follows it.
            const qint64 repeatNs = qint64(repeatMs) * 1000000;
            const qint64 dueNs = index < count ? index * repeatNs : m_sentNs + repeatNs;
            QApplication::processEvents();
            for (qint64 now = m_clock.nsecsElapsed(); now < dueNs; now = m_clock.nsecsElapsed()) {
                wake.start(int((dueNs - now + 999999) / 1000000));
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
            if (index == count)
                break;
            Press& press = m_presses[std::size_t(index)];
            m_current = -1;
            m_pictureAtPress = m_window.view().picture().cacheKey();
            m_sentNs = m_clock.nsecsElapsed();
            press.sentMs = m_sentNs / 1e6;
            press.lateMs = (m_sentNs - dueNs) / 1e6;
            m_window.press(key);
            press.path = m_window.state().currentPath();
            m_current = index;
        }
        m_current = -1;
        return m_presses;
    }

private:
    BenchWindow& m_window;
    QObject m_context;   // ends the connection with the holder
    QElapsedTimer m_clock;
    std::vector<Press> m_presses;
    int m_current = -1;   // the press whose paint is awaited
    QString m_shownPath;  // the entry last put into the main view
    qint64 m_pictureAtPress = 0;
    qint64 m_sentNs = 0;
};

} // namespace bench
