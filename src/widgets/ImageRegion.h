#pragma once

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>

// A shape drawn over the picture of an ImageView: a list of points in
// picture pixels with an id and a free text. A closed shape repeats its first
// point at the end; a dragged rectangle has five points, corners in the
// order top-left, top-right, bottom-right, bottom-left, top-left.
struct ImageRegion {
    int id = 0;
    QString text;
    QList<QPoint> points;

    int NumPoints() const { return int(points.size()); }
    // Point i, or (0, 0) when there is no such point.
    QPoint GetPoint(int i) const { return points.value(i); }
    // Closed: at least four points and the last equals the first.
    bool isClosed() const { return points.size() >= 4 && points.first() == points.last(); }
};

// The regions of one view. Ids start at 1 and are never reused while the
// view lives, so a stale id never finds a newer region.
class ImageRegionList {
public:
    // Maps a point in picture pixels to the coordinates hit tests work in.
    using Mapping = std::function<QPointF(const QPointF&)>;

    int add(const QList<QPoint>& points, const QString& text);
    std::optional<ImageRegion> byId(int id) const;
    void clear() { m_regions.clear(); }
    int count() const { return int(m_regions.size()); }
    bool isEmpty() const { return m_regions.isEmpty(); }
    const QList<ImageRegion>& all() const { return m_regions; }

    // The id of the topmost (latest) region whose outline passes within
    // tolerance of pos, or whose closed shape holds pos; 0 when none does.
    // The region points are mapped with toTarget first, so pos and
    // tolerance are in the mapped coordinates (view pixels).
    int hitTest(const QPointF& pos, double tolerance, const Mapping& toTarget) const;

private:
    QList<ImageRegion> m_regions;
    int m_nextId = 1;
};
