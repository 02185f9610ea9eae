/*
 * Gives each test a temporary folder that holds a program folder with its settings store, a
 * message recorder and shared state. Helpers turn relative names into paths inside it and make
 * folders and files there on demand.
 */
#pragma once

// A throw-away folder holding a program folder, its settings, recorded
// messages and shared state, with files made in it on demand.

#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/Messages.h"
#include "core/settings/SettingsStore.h"
#include "support/TestPictures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

struct ProgramSandbox {
    QTemporaryDir dir;
    // Members are built in declaration order, so dir already exists when paths is derived from it.
    AppPaths paths = AppPaths::underFolder(dir.filePath(QStringLiteral("program")));
    RecordingMessages messages;
    AppState state;
    std::unique_ptr<SettingsStore> settings;

    ProgramSandbox()
    {
        // The program folder is made before the settings store is opened on its settings file.
        QDir().mkpath(paths.programFolder());
        settings = std::make_unique<SettingsStore>(paths.settingsFile());
    }

    QString path(const QString& relative) const { return dir.filePath(relative); }
    QString folder(const QString& relative) const
    {
        QDir().mkpath(path(relative));
        return path(relative);
    }
    QString file(const QString& relative, const QByteArray& bytes) const
    {
        const QString full = path(relative);
        // Missing parent folders are made first, so a relative name can reach any depth.
        QDir().mkpath(QFileInfo(full).absolutePath());
        TestPictures::writeFile(full, bytes);
        return full;
    }
};
