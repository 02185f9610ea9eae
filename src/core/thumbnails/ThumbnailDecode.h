#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// How thumbnail workers decode picture files: reduced to the thumbnail size,
// and at most a few progressive JPEGs at once across the program (their decoder
// holds every coefficient of the picture until the end: tens of megabytes
// for a camera picture, whatever the size it is reduced to). The loader's
// workers wait for the main view's decodes before they start a thumbnail.
namespace ThumbnailDecode {

// Progressive JPEG decodes allowed at once.
constexpr int kProgressiveAtOnce = 2;

// The picture reduced to fit into maxSize; a null picture and *error on failure.
QImage read(const QString& path, QString* error, const QSize& maxSize);

// True when the file is a JPEG whose frame is progressive (read from its
// markers, without decoding).
bool isProgressiveJpeg(const QString& path);

// Gives the memory freed by decodes back to the system (the C allocator
// keeps freed blocks for reuse otherwise).
void returnFreedMemory();

} // namespace ThumbnailDecode
