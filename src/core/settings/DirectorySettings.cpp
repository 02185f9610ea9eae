/*
 * Loads the main window's folders and image sizes from the settings. Missing values get defaults,
 * which are stored back so later reads find them. The source, print and web folders are then
 * passed to CheckDir.
 */
#include "core/settings/DirectorySettings.h"

#include "core/AppState.h"
#include "core/Folders.h"
#include "core/settings/SettingsStore.h"

#include <QDir>

namespace {

// A folder value; when missing it becomes My Pictures/<subFolder> and is stored.
QString folderSetting(SettingsStore& settings, const QString& name, const QString& subFolder)
{
    QString folder = settings.text(name);
    if (folder.isEmpty()) {
        // Example: with My Pictures at "/home/u/Pictures" and subFolder "Print", the folder
        // becomes "/home/u/Pictures/Print". When the system reports no My Pictures folder, the
        // home folder is used instead.
        QString pictures = GetSpecialFolderPath(SpecialFolder::MyPictures);
        if (pictures.isEmpty())
            pictures = QDir::homePath();
        folder = pictures + QLatin1Char('/') + subFolder;
        settings.setText(name, folder);
    }
    return folder;
}

// A size value; missing, "0" or not a number becomes the default, which is stored.
int sizeSetting(SettingsStore& settings, const QString& name, int defaultValue)
{
    int value = settings.number(name);
    // Only zero is replaced; a negative stored number is returned as it is.
    if (value == 0) {
        value = defaultValue;
        settings.setNumber(name, value);
    }
    return value;
}

} // namespace

DirectorySettings LoadDirectorySettings(SettingsStore& settings, AppState& state, Messages& messages)
{
    DirectorySettings loaded;
    // Both folders go into the state first, because CheckDir below works on the state's values.
    // SourceDirectory is not loaded here; it is checked as the state already holds it.
    state.PrintDirectory = folderSetting(settings, QStringLiteral("PrintDirectory"), QStringLiteral("Print"));
    state.WebDirectory = folderSetting(settings, QStringLiteral("WebDirectory"), QStringLiteral("Web"));
    loaded.emailSize = sizeSetting(settings, QStringLiteral("EmailSize"), 400);
    loaded.hiRes = sizeSetting(settings, QStringLiteral("HiRes"), 900);
    loaded.medRes = sizeSetting(settings, QStringLiteral("MedRes"), 600);
    loaded.lowRes = sizeSetting(settings, QStringLiteral("LowRes"), 300);
    loaded.jpegQuality = sizeSetting(settings, QStringLiteral("JQuality"), 100);

    // Empty folder names are skipped by CheckDir.
    CheckDir(state.SourceDirectory, messages);
    CheckDir(state.PrintDirectory, messages);
    CheckDir(state.WebDirectory, messages);
    return loaded;
}
