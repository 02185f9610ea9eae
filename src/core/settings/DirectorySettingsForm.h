#pragma once

#include "core/settings/MailServerSettings.h"

#include <QString>

class SettingsStore;

// The values the Configuration dialog shows and stores, as texts and ticks.
struct DirectorySettingsValues {
    // View mode of the pickers' file lists, as stored in DirSetting.
    enum ViewMode { NoViewMode = 0, ListMode = 3, DetailsMode = 4, ThumbnailsMode = 5 };

    QString printDirectory;
    QString webDirectory;
    QString hiRes;
    QString medRes;
    QString lowRes;
    QString jpegQuality;
    bool copyOriginal = false;
    QString emailSize;
    QString emailFrom;
    QString emailName;
    QString altEmailFrom;
    QString altEmailName;
    bool sendItToMe = false;
    bool sendZoomed = false;
    QString editor;
    int viewMode = NoViewMode;
    bool saveZoomed = false;
    bool cleanUpEmail = false;
    MailServerSettings mail;

    // Set by the load when the print folder was empty and a folder on the
    // desktop is suggested (the user is told so).
    bool printDirectorySuggested = false;
};

// Reading, checking and storing the values of the Configuration dialog.
// Missing values show their defaults; nothing is stored but by store().
class DirectorySettingsForm {
public:
    static constexpr const char* kNoPrintFolderMessage =
        "There is no print Directory selected - LMV suggests these, Please feel free to change!";

    // The values as stored, empty sizes filled with 900, 600, 300, quality
    // 95 and e-mail size 250; empty folders become desktop/Print and
    // desktop/WEB. A view mode other than 3, 4 or 5 reads as none.
    static DirectorySettingsValues load(const SettingsStore& settings, const QString& desktop);
    // Empty when every size and the quality are whole numbers in range,
    // else the message that names the first field that is not.
    static QString check(const DirectorySettingsValues& values);
    // Stores every value as text (ticks as "1" or "0", the view mode as
    // "3", "4", "5" or "0"), the mail server values after them.
    static void store(SettingsStore& settings, const DirectorySettingsValues& values);

    // The user's desktop folder, or empty when it is not known.
    static QString desktopFolder();
};
