#pragma once

// What the paging benchmarks share: the program's main window over a
// throw-away program folder, a clock that notes when the main view has
// painted, key presses delivered as the keyboard delivers them, djpeg runs
// to compare with, and medians.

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

// The benchmark pictures photo-01.jpg ... of a folder (as bench_make_pictures
// names them), `count` of them; empty when one is missing.
inline QStringList pictures(const QString& folder, int count)
{
    QStringList paths;
    for (int number = 1; number <= count; ++number) {
        const QString path = QDir(folder).filePath(QStringLiteral("photo-%1.jpg").arg(number, 2, 10, QChar('0')));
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
// shows another picture than before the press.
class PaintTimer {
public:
    PaintTimer(PaintClockApplication& application, BenchWindow& window) : m_window(window)
    {
        m_clock.start();
        application.watchPaints(window.view().viewport(), [this] {
            if (m_armed && m_paintedNs < 0 && m_window.view().picture().cacheKey() != m_oldPicture) {
                m_paintedNs = m_clock.nsecsElapsed();
                m_paintedSize = m_window.view().picture().size();
            }
        });
    }

    // Milliseconds from pressing `key` to that paint; negative when none
    // came within the time limit.
    double timeKey(int key, const QString& text = QString(), int timeoutMs = 20000)
    {
        m_oldPicture = m_window.view().picture().cacheKey();
        m_paintedNs = -1;
        m_armed = true;
        const qint64 start = m_clock.nsecsElapsed();
        m_window.press(key, text);
        // No sleeping here: the wait itself must not add to the time.
        while (m_paintedNs < 0 && (m_clock.nsecsElapsed() - start) / 1000000 < timeoutMs)
            QApplication::processEvents();
        m_armed = false;
        return m_paintedNs < 0 ? -1 : (m_paintedNs - start) / 1e6;
    }
    // The size of the picture that the paint timed last showed.
    QSize paintedSize() const { return m_paintedSize; }

private:
    BenchWindow& m_window;
    QElapsedTimer m_clock;
    bool m_armed = false;
    qint64 m_oldPicture = 0;
    qint64 m_paintedNs = -1;
    QSize m_paintedSize;
};

} // namespace bench
