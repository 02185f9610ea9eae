/*
 * Works out where the program's editable files, its settings file and its read-only data live.
 * fromEnvironment hands a non-empty LUMIVO_HOME to underFolder, which makes that folder absolute
 * and puts the settings file inside it. Otherwise it uses the user's generic data and config
 * locations. Both paths ask installedDataFolder for the data folder. The accessors only join names
 * onto the stored program folder with '/'; none of them checks that the file exists.
 */
#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const char* const kSettingsFileName = "Lumivo.conf";

// A relative folder is resolved against the current directory and cleaned, so "a/./b/../c" becomes
// "<current dir>/a/c".
QString absoluteFolder(const QString& folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

// The empty path is rejected outright, so an unset location never counts as a folder.
bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

AppPaths::AppPaths(QString programFolder, QString settingsFile, QString dataFolder)
    : m_programFolder(std::move(programFolder))
    , m_settingsFile(std::move(settingsFile))
    , m_dataFolder(std::move(dataFolder))
{
}

AppPaths AppPaths::fromEnvironment()
{
    const QString home = qEnvironmentVariable("LUMIVO_HOME");
    if (!home.isEmpty())
        return underFolder(home);

    const QString dataRoot = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString configRoot = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return AppPaths(dataRoot + QStringLiteral("/Lumivo"),
                    configRoot + QStringLiteral("/Lumivo/") + QLatin1String(kSettingsFileName),
                    installedDataFolder());
}

AppPaths AppPaths::underFolder(const QString& folder)
{
    const QString root = absoluteFolder(folder);
    return AppPaths(root, root + QLatin1Char('/') + QLatin1String(kSettingsFileName),
                    installedDataFolder());
}

QString AppPaths::installedDataFolder()
{
    // An installed program finds its data beside its bin folder; a program
    // run from the build folder falls back to the configured install folder
    // and then to the source tree.
    if (QCoreApplication::instance()) {
        const QString besideProgram = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                                      + QStringLiteral("/../share/lumivo"));
        if (isFolder(besideProgram))
            return besideProgram;
    }
#ifdef LUMIVO_INSTALLED_DATA_DIR
    const QString installed = QDir::cleanPath(QStringLiteral(LUMIVO_INSTALLED_DATA_DIR));
    if (isFolder(installed))
        return installed;
#endif
#ifdef LUMIVO_SOURCE_DATA_DIR
    // The source folder is returned without checking that it exists. When neither folder is
    // configured, the result is an empty string.
    return QDir::cleanPath(QStringLiteral(LUMIVO_SOURCE_DATA_DIR));
#else
    return QString();
#endif
}

QString AppPaths::iniFile() const
{
    return programFile(QStringLiteral("LMV.INI"));
}

QString AppPaths::playListFolder() const
{
    return programFile(QStringLiteral("PlayList"));
}

QString AppPaths::imagesFolder() const
{
    return programFile(QStringLiteral("images"));
}

QString AppPaths::lastPicturesFile() const
{
    return playListFolder() + QStringLiteral("/LastPictures.lst");
}

QString AppPaths::programFile(const QString& name) const
{
    return m_programFolder + QLatin1Char('/') + name;
}
