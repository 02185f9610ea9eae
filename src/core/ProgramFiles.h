#pragma once

#include <QString>

class AppPaths;

// Puts the installed files the user may change into the program folder on
// first start: the command-bar pictures of the data folder's "images" folder
// go to the program folder's "images" folder, the web album templates of its
// "Templates" folder to the program folder's "Templates". Only missing files are copied;
// a file already there, changed by the user or not, is never replaced.
// Gives false with the reason when a file could not be copied or the
// installed folder is missing; files copied before the failure stay.
bool InstallProgramFiles(const AppPaths& paths, QString* errorText = nullptr);

// Copies every file under sourceFolder that is missing under targetFolder,
// sub-folders included, and makes the copies writable for the user.
bool CopyMissingFiles(const QString& sourceFolder, const QString& targetFolder, QString* errorText = nullptr);
