#include "PictureTurns.h"

#include "PictureMemory.h"

#include <QTransform>

#include <algorithm>

namespace {

constexpr int kTile = 64;

bool isPixelFormat32(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

// Quarter turn of 32-bit pixels, clockwise or not, tile by tile so that both
// pictures stay in the cache while a tile is moved.
QImage turned32(const QImage& source, bool clockwise)
{
    const int width = source.width();
    const int height = source.height();
    QImage target = PictureMemory::allocate(height, width, source.format());
    if (target.isNull())
        return target;
    const qsizetype sourceStride = source.bytesPerLine() / 4;
    const auto* sourcePixels = reinterpret_cast<const quint32*>(source.constBits());
    const qsizetype targetStride = target.bytesPerLine() / 4;
    auto* targetPixels = reinterpret_cast<quint32*>(target.bits());

    for (int tileY = 0; tileY < height; tileY += kTile) {
        const int endY = std::min(height, tileY + kTile);
        for (int tileX = 0; tileX < width; tileX += kTile) {
            const int endX = std::min(width, tileX + kTile);
            for (int x = tileX; x < endX; ++x) {
                // Source column x becomes target row x (clockwise: read bottom up)
                // or target row width-1-x (anticlockwise: read top down).
                const int targetRow = clockwise ? x : width - 1 - x;
                quint32* line = targetPixels + targetRow * targetStride;
                for (int y = tileY; y < endY; ++y) {
                    const int targetColumn = clockwise ? height - 1 - y : y;
                    line[targetColumn] = sourcePixels[y * sourceStride + x];
                }
            }
        }
    }
    target.setDotsPerMeterX(source.dotsPerMeterY());
    target.setDotsPerMeterY(source.dotsPerMeterX());
    return target;
}

} // namespace

namespace PictureTurns {

QImage turned(const QImage& picture, int quarters)
{
    const int turn = ((quarters % 4) + 4) % 4;
    if (turn == 0 || picture.isNull())
        return picture;
    if (turn == 2)
        return picture.mirrored(true, true);
    if (isPixelFormat32(picture.format()))
        return turned32(picture, turn == 1);
    // Qt moves the pixels of an exact quarter turn without resampling.
    return picture.transformed(QTransform().rotate(turn * 90.0));
}

QImage upright(QImage picture, int exifOrientation)
{
    switch (exifOrientation) {
    case 2: return std::move(picture).mirrored(true, false);
    case 3: return std::move(picture).mirrored(true, true);
    case 4: return std::move(picture).mirrored(false, true);
    case 5: return turned(std::move(picture).mirrored(false, true), 1);
    case 6: return turned(picture, 1);
    case 7: return turned(std::move(picture).mirrored(true, false), 1);
    case 8: return turned(picture, 3);
    default: return picture;
    }
}

} // namespace PictureTurns
