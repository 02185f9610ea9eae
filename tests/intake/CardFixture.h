#pragma once

// A camera card made of real picture files in a throw-away folder, and the
// program's settings, state and recorded messages beside it.

#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/Messages.h"
#include "core/settings/SettingsStore.h"
#include "support/TestPictures.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryDir>

#include <memory>

struct CardFixture {
    QTemporaryDir dir;
    AppPaths paths = AppPaths::underFolder(dir.filePath(QStringLiteral("program")));
    RecordingMessages messages;
    AppState state;
    std::unique_ptr<SettingsStore> settings;

    CardFixture()
    {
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
        QDir().mkpath(QFileInfo(full).absolutePath());
        TestPictures::writeFile(full, bytes);
        return full;
    }
    // A JPEG whose picture differs by the seed, so that copies can be told apart.
    QString jpeg(const QString& relative, int seed = 0) const
    {
        QImage picture = TestPictures::pattern(48 + seed % 7, 32);
        picture.setPixel(0, 0, qRgb(seed % 256, 0, 0));
        return file(relative, TestPictures::jpegBytes(picture));
    }
    QString tiff(const QString& relative) const
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "tiff").write(TestPictures::quarters());
        return file(relative, bytes);
    }
};
