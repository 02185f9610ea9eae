#pragma once

#include <QString>
#include <QStringList>

// What the camera-card transfer finds on a card: the folders below a
// starting folder and the picture files of a folder. Hidden entries (names
// starting with a dot) are never listed, and nothing here reports errors: a
// folder that does not exist or cannot be read lists nothing. Paths are
// CardNames text: a name that is not UTF-8 is listed too and can be opened
// through CardNames::encode.
namespace CardScan {

// Every folder below the root, depth first: each folder is followed directly
// by its own sub-folders. The folders of each level are sorted by name,
// case ignored. The root itself is not listed. The walk stays below the
// root: a symbolic link to a folder is not followed (it may lead anywhere,
// up to the whole machine), and a folder met a second time (a bind mount of
// a folder above it) is not listed again.
QStringList foldersBelow(const QString& root);

// The plain files of the folder whose extension (the text after the last
// dot) is the given one, case ignored; full paths sorted by file name,
// case ignored.
QStringList filesWithExtension(const QString& folder, const QString& extension);

// The files with the extension in all the folders, as full paths sorted by
// path, case ignored.
QStringList filesInFolders(const QStringList& folders, const QString& extension);

// Sorts paths or names in the program's list order (case ignored).
QStringList sortedCaseIgnored(QStringList names);

} // namespace CardScan
