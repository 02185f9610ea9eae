#pragma once

#include <QString>
#include <QStringList>

// The pictures a play-list file names, for adding them to a picture list:
// its non-blank lines as they stand, in file order, whether the files exist
// now or not. A list that cannot be read gives none.
QStringList playListPictures(const QString& playListPath);

// True for a path whose extension (the text after its last '.') is LST, case
// ignored.
bool isPlayListPath(const QString& path);
