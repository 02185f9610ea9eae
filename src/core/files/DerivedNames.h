#pragma once

#include <QString>

// Names of the pictures derived from a picture file. The web album finds
// the web copies by these names and the clean-up at quit deletes the e-mail
// copies by theirs, so the suffixes keep exactly this case.
inline constexpr const char* kHighWebSuffix = "HR.jpg";
inline constexpr const char* kMediumWebSuffix = "MR.jpg";
inline constexpr const char* kLowWebSuffix = "LR.jpg";
inline constexpr const char* kEmailSuffix = "EM.jpg";

// The file name up to, not including, its first dot (holiday.2004.jpg gives
// holiday); a name without a dot is its own base name. A path is reduced to
// its file name first.
QString derivedBaseName(const QString& fileName);

// folder + "/" + name; a folder text that already ends with a separator
// gets none added.
QString pathInFolder(const QString& folder, const QString& name);

// The derived file of the picture in the folder: base name + suffix.
QString derivedPath(const QString& folder, const QString& picture, const char* suffix);
