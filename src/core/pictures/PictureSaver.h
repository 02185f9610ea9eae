#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Writes an edited picture over its own file without ever losing the file:
// - the file keeps its format, as its name says (a .png stays PNG, a .tif
//   TIFF); a name without a known ending keeps the format of its content.
//   Formats that cannot be written (GIF) are refused, the file untouched;
// - the old file's Exif, IPTC and XMP information (and colour profile) go
//   over to the new file, with the orientation set to upright, because the
//   picture is held upright;
// - the file is written whole or not at all (WholeFile: replaced by a new
//   file that carries its owner, mode and attributes, or written in place
//   behind a backup), so a failed save leaves the old file whole.
namespace PictureSaver {

// The writer format ("jpeg", "png", "bmp", "tiff", ...) a picture saved
// under `path` must have. Empty, with a description in *error, when no
// format fits or the format cannot be written.
QByteArray formatFor(const QString& path, QString* error);

// Saves the picture over `path` as described above; JPEG (and WebP) at
// `quality` (1 to 100). False with a description in *error when nothing
// was written.
bool saveOver(const QImage& picture, const QString& path, int quality, QString* error);

} // namespace PictureSaver
