#pragma once

#include <QString>
#include <QStringList>

// Moves of album pictures that never lose a file: a target that already
// holds the same bytes is left as it is, a target that holds another file
// is never replaced, a move onto itself does nothing, and a move removes
// its source only once the copy is complete and as large. Each gives an
// empty text on success, else what went wrong, for a message. (The copies
// of an album page are made by AlbumCopies.)
namespace AlbumFiles {

bool sameFile(const QString& first, const QString& second);
bool sameContent(const QString& first, const QString& second);

QString movePicture(const QString& source, const QString& target);

// Copies a support file (script, style sheet, page, button picture) over
// its target, which is replaced; refuses a target that is the same file as
// one of the protected ones, unless it is the source itself.
QString copySupportFile(const QString& source, const QString& target, const QStringList& protectedFiles);

} // namespace AlbumFiles
