#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

// Where a picture lies in a view: the picture scaled by scaleX and scaleY
// (view pixels per picture pixel) is the content. Along an axis where the
// content is larger than the viewport it is scrolled by the scroll offset;
// where it is smaller it is placed by the position, a 3 x 3 grid numbered
// row by row: 0 top-left, 1 top-centre, ... 4 centre, ... 8 bottom-right.
struct ImageViewGeometry {
    QSize picture;
    QSize viewport;
    double scaleX = 1.0;
    double scaleY = 1.0;
    int position = 4;
    QPoint scroll;

    QSize contentSize() const;
    // Largest scroll offsets (0 along an axis where the content fits).
    QSize scrollRange() const;
    // Top-left corner of the picture in viewport coordinates.
    QPointF origin() const;
    QPointF toPicture(const QPointF& viewPos) const;
    QPointF toView(const QPointF& picturePos) const;
    // The picture's rectangle in viewport coordinates.
    QRectF pictureInView() const;
    // The part of the picture inside the viewport, in whole picture pixels
    // (partly visible pixels included); empty without a picture.
    QRect displayedPart() const;
    // The same part as fractions of the picture's width and height.
    QRectF displayedFractions() const;
    // True when the content is larger than the viewport along either axis.
    bool exceedsViewport() const;

    // The scale that fits the picture into the area, the aspect kept.
    static double fitScale(const QSize& picture, const QSize& area);
};
