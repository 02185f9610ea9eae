/*
 * Maps between view and picture coordinates for a picture scaled into a viewport. contentSize
 * gives the scaled size, and place and origin put its top-left corner either by the clamped scroll
 * offset or by the 3 x 3 alignment. toPicture, toView, pictureInView, displayedPart and
 * displayedFractions all build on origin. The struct holds plain values, so callers fill it in and
 * query it in any order.
 */
#include "widgets/ImageViewGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Offset of content within the viewport along one axis; alignment 0 start,
// 1 centre, 2 end.
double place(int viewport, int content, int alignment, int scroll)
{
    // An axis with more content than viewport scrolls. With viewport 500, content 800 and scroll
    // 400, the scroll is clamped to 300 and the offset is -300. Otherwise the free space decides:
    // a free space of 101 centres at 50, by integer division.
    if (content > viewport)
        return -double(std::clamp(scroll, 0, content - viewport));
    const int free = viewport - content;
    switch (alignment) {
    case 0: return 0.0;
    case 2: return double(free);
    default: return double(free / 2);
    }
}

} // namespace

QSize ImageViewGeometry::contentSize() const
{
    if (picture.isEmpty())
        return {0, 0};
    // Each side is at least 1, so a very small scale still leaves one view pixel.
    return {std::max(1, int(std::lround(picture.width() * scaleX))),
            std::max(1, int(std::lround(picture.height() * scaleY)))};
}

QSize ImageViewGeometry::scrollRange() const
{
    const QSize content = contentSize();
    return {std::max(0, content.width() - viewport.width()),
            std::max(0, content.height() - viewport.height())};
}

QPointF ImageViewGeometry::origin() const
{
    const QSize content = contentSize();
    // The column is pos % 3 and the row is pos / 3, so position 5 is column 2 (end) and row 1
    // (centre); an out-of-range position is clamped first.
    const int pos = std::clamp(position, 0, 8);
    return {place(viewport.width(), content.width(), pos % 3, scroll.x()),
            place(viewport.height(), content.height(), pos / 3, scroll.y())};
}

QPointF ImageViewGeometry::toPicture(const QPointF& viewPos) const
{
    const QPointF topLeft = origin();
    return {(viewPos.x() - topLeft.x()) / scaleX, (viewPos.y() - topLeft.y()) / scaleY};
}

QPointF ImageViewGeometry::toView(const QPointF& picturePos) const
{
    const QPointF topLeft = origin();
    return {topLeft.x() + picturePos.x() * scaleX, topLeft.y() + picturePos.y() * scaleY};
}

QRectF ImageViewGeometry::pictureInView() const
{
    return QRectF(origin(), QSizeF(contentSize()));
}

QRect ImageViewGeometry::displayedPart() const
{
    if (picture.isEmpty())
        return {};
    const QRectF shown = pictureInView() & QRectF(QPointF(0, 0), QSizeF(viewport));
    if (shown.isEmpty())
        return {};
    // Snap to whole pixels with a small slack, so that a picture that fits
    // exactly does not gain or lose a pixel through rounding.
    constexpr double slack = 1e-6;
    const QPointF a = toPicture(shown.topLeft());
    const QPointF b = toPicture(shown.bottomRight());
    const int left = std::clamp(int(std::floor(a.x() + slack)), 0, picture.width());
    const int top = std::clamp(int(std::floor(a.y() + slack)), 0, picture.height());
    const int right = std::clamp(int(std::ceil(b.x() - slack)), 0, picture.width());
    const int bottom = std::clamp(int(std::ceil(b.y() - slack)), 0, picture.height());
    // QRect takes inclusive corners, hence right - 1 and bottom - 1: a 100-pixel-wide picture
    // shown whole gives right 100 and a rectangle 100 wide.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRectF ImageViewGeometry::displayedFractions() const
{
    if (picture.isEmpty())
        return {0.0, 0.0, 1.0, 1.0};
    const QRectF shown = pictureInView() & QRectF(QPointF(0, 0), QSizeF(viewport));
    const QPointF a = toPicture(shown.topLeft());
    const QPointF b = toPicture(shown.bottomRight());
    return QRectF(QPointF(a.x() / picture.width(), a.y() / picture.height()),
                  QPointF(b.x() / picture.width(), b.y() / picture.height()));
}

bool ImageViewGeometry::exceedsViewport() const
{
    const QSize content = contentSize();
    return content.width() > viewport.width() || content.height() > viewport.height();
}

double ImageViewGeometry::fitScale(const QSize& picture, const QSize& area)
{
    if (picture.isEmpty() || area.isEmpty())
        return 1.0;
    return std::min(double(area.width()) / picture.width(),
                    double(area.height()) / picture.height());
}
