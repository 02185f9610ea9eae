#pragma once

#include <QString>
#include <QStringList>

// The rules of the album window that need no window.
namespace AlbumWindowRules {

// The folder view's pattern when the window opens, from the settings JPG
// and GIF: "*LR.Jpg", "*LR.Jpg *LR.GIF", "*.lnk  *.GIF *LR.GIF" or "*.lnk".
QString openingPattern(bool jpg, bool gif);
// The pattern after a click on a type box: the low resolution copies of the
// ticked types only.
QString clickPattern(bool jpg, bool gif);

// The folder the window opens at for a RecentCWP value: the value cut at its
// last "/" when it is longer than two characters and holds one; else empty
// (the panel's own start).
QString startFolder(const QString& recentCwp);

// The RecentCWP value OK saves: the folder of the first item of the view,
// or, with no item, the start folder cut once more at its last "/".
QString recentCwpToSave(const QString& firstItemPath, const QString& startFolderText);

// What OK still needs before it can write a page, one text each: pictures
// in the album list, an output folder. Empty when nothing is missing.
QStringList missingForPage(bool albumEmpty, const QString& outputFolder);

} // namespace AlbumWindowRules
