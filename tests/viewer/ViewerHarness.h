#pragma once

// A main window over a throw-away program folder, with recorded messages,
// and real picture files made on demand.

#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/Messages.h"
#include "core/settings/SettingsStore.h"
#include "viewer/LumivoViewer.h"
#include "viewer/ViewerContext.h"
#include "viewer/ViewerPaging.h"
#include "support/Patience.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

struct ViewerHarness {
    QTemporaryDir dir;
    AppPaths paths = AppPaths::underFolder(dir.path() + QStringLiteral("/program"));
    RecordingMessages messages;
    AppState state;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<LumivoViewer> window;

    ViewerHarness()
    {
        QDir().mkpath(paths.programFolder());
        settings = std::make_unique<SettingsStore>(paths.settingsFile());
        // Keep the folder settings inside the test's folder.
        settings->setText(QStringLiteral("PrintDirectory"), dir.path() + QStringLiteral("/print"));
        settings->setText(QStringLiteral("WebDirectory"), dir.path() + QStringLiteral("/web"));
    }

    LumivoViewer& open()
    {
        window = std::make_unique<LumivoViewer>(state, *settings, paths, messages);
        window->show();
        return *window;
    }

    // A JPEG of the given size whose colour tells it apart.
    QString makePicture(const QString& name, QSize size = QSize(320, 240), QColor colour = Qt::red)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QPainter painter(&image);
        painter.fillRect(QRect(QPoint(0, 0), size / 2), Qt::white);
        painter.end();
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        image.save(path, "JPEG", 90);
        return path;
    }

    QStringList makePictures(int count, QSize size = QSize(320, 240))
    {
        QStringList paths;
        for (int i = 0; i < count; ++i)
            paths << makePicture(QStringLiteral("pic%1.jpg").arg(i, 2, 10, QLatin1Char('0')), size,
                                 QColor::fromHsv((i * 37) % 360, 200, 200));
        return paths;
    }

    // Fills the picture list as a picker does: the next Next shows entry 0.
    void setList(const QStringList& pictures)
    {
        state.setPictures(pictures);
        state.CurrentPicture = 0;
        state.ListReady = false;
    }

    // Gives the open window a fresh list of pictures and waits until the
    // first is on screen; empty when it does not show.
    QStringList showFirst(int count, QSize size = QSize(320, 240))
    {
        const QStringList pictures = makePictures(count, size);
        setList(pictures);
        window->paging().Next();
        return waitShown(pictures.first()) ? pictures : QStringList();
    }

    QString panel(int n) const { return window->panelText(n); }

    // Presses a key as the keyboard does: to the focused control, or to the
    // window when none has the focus.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = window->focusWidget() ? window->focusWidget() : window.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

    // Waits until the full picture of the path is on screen.
    bool waitShown(const QString& path, int timeout = Patience::kOtherThreadMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeout) {
            if (window->context().viewShowsCurrent && window->context().editPath == path
                && panel(2) == path)
                return true;
            QTest::qWait(5);
        }
        return false;
    }
};
