#pragma once

#include <QImage>

// Exact turns and mirrors of pictures: pixels are moved, never resampled.
namespace PictureTurns {

// The picture turned clockwise by a number of quarter turns (any sign; taken
// modulo four). Null when the memory for the turned picture cannot be had.
QImage turned(const QImage& picture, int quarters);

// A picture stored as EXIF orientation 1-8 says, turned and mirrored upright.
// Other values leave it as it is.
QImage upright(QImage picture, int exifOrientation);

} // namespace PictureTurns
