#pragma once

#include <QByteArray>
#include <QImage>

// JPEG files of chosen layouts, written and read with libjpeg itself: the
// sampling of the colour, restart markers, grey, progressive and
// arithmetic-coded files that cameras and other programs write.
namespace JpegLayouts {

struct Layout {
    int lumaH = 2;            // luma samples per chroma sample, across ...
    int lumaV = 2;            // ... and down (2 x 2: 4:2:0; 2 x 1: 4:2:2; 1 x 1: 4:4:4)
    bool grey = false;
    int restartMcus = 0;      // MCUs between restart markers; 0: none
    bool progressive = false;
    bool arithmetic = false;
    int quality = 90;
};

QByteArray write(const QImage& picture, const Layout& layout);

// The picture as libjpeg decodes it at an eighth of its size (RGB32); null
// when libjpeg cannot.
QImage libjpegEighth(const QByteArray& jpeg);

} // namespace JpegLayouts
