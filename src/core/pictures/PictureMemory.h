#pragma once

#include <QImage>

// Memory for large decoded pictures.
//
// Touching fresh memory for the first time costs about as much as decoding a
// JPEG into it on some machines (one page fault per 4 KB page), so large
// pictures get their memory in huge pages where the system offers them, and
// the memory of the last few large pictures that were let go is kept for the
// next ones of a similar size: paging through photographs then decodes into
// memory that is already mapped.
//
// Safe to use from any thread; a picture may be released on any thread.
namespace PictureMemory {

// An uninitialised picture of 32-bit pixels (RGB32, ARGB32 or ARGB32_Premultiplied),
// with bytesPerLine() == 4 * width. Null when the memory cannot be had.
QImage allocate(int width, int height, QImage::Format format);

// Frees the memory kept for later pictures.
void releaseSpare();

// Bytes currently kept for later pictures.
qsizetype spareBytes();

} // namespace PictureMemory
