#pragma once

#include <QtGlobal>

// The orientation tag (1-8) of the Exif block of JPEG data, 1 when the data
// has none. Reads only the markers before the picture data; never reads
// outside the given bytes.
int exifOrientationOfJpeg(const uchar* data, qsizetype size);
