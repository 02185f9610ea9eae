#pragma once

#include "core/pictures/JpegDecoder.h"

#include <QImage>

// Decodes a baseline JPEG at an eighth of its size from the DC coefficients
// alone. At that size each 8 x 8 block is one pixel, its mean, which the
// block's first coefficient holds: the others still have to be stepped over
// in the Huffman-coded data, but never decoded, dequantised or transformed.
// That takes about half the time of libjpeg's own 1/8 decode, which is what
// the thumbnails and the first previews of camera files cost.
//
// Only the common case is handled: 8-bit sequential Huffman data, one grey
// or three YCbCr components in one interleaved scan, restart markers where
// they belong. Anything else, and any data out of the ordinary (a truncated
// file, a bad code, a missing restart marker), is NotHandled: the caller
// decodes with libjpeg, which reports or mends it as it always has.
namespace JpegDcDecoder {

enum class Outcome { Decoded, NotHandled, Cancelled };

// The picture as stored (no EXIF turn), each side an eighth of the stored
// size rounded up, as libjpeg scales it, in QImage::Format_RGB32.
Outcome decode(const JpegDecoder::Source& source, QImage* picture,
               const JpegDecoder::CancelCheck& cancelled = {});

} // namespace JpegDcDecoder
