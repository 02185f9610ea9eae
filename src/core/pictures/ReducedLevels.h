#pragma once

#include <QImage>
#include <QSize>

// Reduced copies of a picture at 1/2, 1/4, 1/8 ... of its size, for painting
// it at small scales. The picture view and the background loader (which
// makes the copy a fitted view will paint from ahead of time) share this
// arithmetic, so that a copy made on either side has exactly the size the
// other expects.

// Index k stands for 1 / 2^k of the picture's size (0: the picture itself).
// Each side rounded to the nearest pixel, at least one.
QSize reducedLevelSize(const QSize& picture, int index);

// The level to paint the picture from at `scale` device pixels per picture
// pixel: the smallest still at least as large as the painted picture, but
// not one whose longer side falls below a useful size. 0 from a scale of
// 1/2 upwards.
int levelIndexFor(const QSize& picture, double scale);

// The level a view of `view` device pixels paints from when it fits the
// whole picture into itself, aspect kept; 0 for an empty view or picture.
int fitLevelIndex(const QSize& picture, const QSize& view);

// Formats the raster painter blends directly, without a conversion.
bool isDrawableFormat(QImage::Format format);
// The picture in such a format: shared as it is when it already is, else
// converted to 32-bit RGB (premultiplied alpha when it has alpha).
QImage drawableForm(const QImage& picture);

// Level `index` of `source`, smoothly reduced from its drawable form (which
// is what an index of 0 gives). A null source gives a null image.
QImage makeReducedLevel(const QImage& source, int index);
