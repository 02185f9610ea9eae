/*
 * Computes the power-of-two reduction levels of a picture and builds them. levelIndexFor and
 * fitLevelIndex choose an index, reducedLevelSize turns that index into a size, and
 * makeReducedLevel scales the drawable form of the picture to exactly that size.
 */
#include "core/pictures/ReducedLevels.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this length of the longer side further halving gains nothing.
constexpr int kSmallestLevelSide = 32;

} // namespace

QSize reducedLevelSize(const QSize& picture, int index)
{
    // Gives 2^index, with negative indexes counting as 0. For example, 3000x2001 at index 2 gives
    // 750x500, since 2001/4 = 500.25 rounds to 500.
    const double divisor = std::ldexp(1.0, std::max(0, index));
    return {std::max(1, int(std::lround(picture.width() / divisor))),
            std::max(1, int(std::lround(picture.height() / divisor)))};
}

int levelIndexFor(const QSize& picture, double scale)
{
    // The negated comparison also catches NaN, which fails every comparison, along with zero and
    // negative scales.
    if (picture.isEmpty() || !(scale > 0.0))
        return 0;
    // Largest k with 1/2^k >= scale, limited so the level keeps a useful size.
    int index = int(std::floor(std::log2(1.0 / scale)));
    const int longest = std::max(picture.width(), picture.height());
    // Longer side 1000 at scale 0.01 starts at floor(log2 100) = 6. Then 1000>>6 = 15 and 1000>>5
    // = 31 are both below 32, so the loop stops at 4, where 1000>>4 = 62.
    while (index > 0 && (longest >> index) < kSmallestLevelSide)
        --index;
    // A scale above 1 makes the logarithm negative; the index is clamped to 0 here.
    return std::max(0, index);
}

int fitLevelIndex(const QSize& picture, const QSize& view)
{
    if (picture.isEmpty() || view.isEmpty())
        return 0;
    const double scale = std::min(double(view.width()) / picture.width(),
                                  double(view.height()) / picture.height());
    return levelIndexFor(picture, scale);
}

bool isDrawableFormat(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

QImage drawableForm(const QImage& picture)
{
    if (picture.isNull() || isDrawableFormat(picture.format()))
        return picture;
    return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
}

QImage makeReducedLevel(const QImage& source, int index)
{
    const QImage drawable = drawableForm(source);
    if (drawable.isNull() || index <= 0)
        return drawable;
    // The target size is taken from the source's own size, so it matches reducedLevelSize computed
    // elsewhere. IgnoreAspectRatio keeps the two sides exactly as they were rounded independently.
    return drawable.scaled(reducedLevelSize(source.size(), index), Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation);
}
