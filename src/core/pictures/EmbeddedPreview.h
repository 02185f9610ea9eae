#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The small pictures cameras store inside their JPEG files (the EXIF
// thumbnail, and the larger previews some keep in their maker notes), found
// with exiv2's preview manager. Reading one costs the markers at the head of
// the file and the decode of a small picture, a few milliseconds where the
// picture itself takes hundreds: enough to show something at once while the
// picture is decoded. Safe to call from any thread.
namespace EmbeddedPreview {

// The largest embedded preview of the JPEG file at path, decoded and turned
// upright as the file's EXIF orientation says, cut to the shape of the
// picture when the camera filled the rest with bars. Null when the file has
// none that can be used: not a JPEG file, no preview, a preview of another
// shape (stored by a program that turned the picture and kept the old one).
QImage read(const QString& path);

} // namespace EmbeddedPreview
