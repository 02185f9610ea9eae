/*
 * Hit tests the regions of an ImageRegionList in mapped coordinates: each region's points are
 * mapped first, then a position counts as a hit inside a closed shape or within tolerance of any
 * edge of its outline. add hands out increasing ids and byId finds a region by a linear search.
 */
#include "widgets/ImageRegion.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

// Projects p onto the segment with t clamped to 0..1, e.g. a (0,0), b (10,0), p (5,3): t 0.5,
// nearest (5,0), distance 3; for p (15,4) t clamps to 1 and the distance is measured to b. A
// zero-length segment measures to a.
double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    const double t = lengthSquared > 0.0
        ? std::clamp(QPointF::dotProduct(p - a, ab) / lengthSquared, 0.0, 1.0)
        : 0.0;
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

bool hits(const ImageRegion& region, const QPointF& pos, double tolerance,
          const ImageRegionList::Mapping& toTarget)
{
    QPolygonF shape;
    shape.reserve(region.points.size());
    for (const QPoint& point : region.points)
        shape.append(toTarget(QPointF(point)));
    if (shape.isEmpty())
        return false;
    // Odd-even fill treats a part that the outline encloses twice as outside, though the edge test
    // below can still hit it.
    if (region.isClosed() && shape.containsPoint(pos, Qt::OddEvenFill))
        return true;
    // A single point hits within tolerance of that point.
    if (shape.size() == 1)
        return distanceToSegment(pos, shape.first(), shape.first()) <= tolerance;
    for (qsizetype i = 1; i < shape.size(); ++i) {
        if (distanceToSegment(pos, shape[i - 1], shape[i]) <= tolerance)
            return true;
    }
    return false;
}

} // namespace

int ImageRegionList::add(const QList<QPoint>& points, const QString& text)
{
    const int id = m_nextId++;
    m_regions.append(ImageRegion{id, text, points});
    return id;
}

std::optional<ImageRegion> ImageRegionList::byId(int id) const
{
    const auto found = std::find_if(m_regions.cbegin(), m_regions.cend(),
                                    [id](const ImageRegion& region) { return region.id == id; });
    if (found == m_regions.cend())
        return std::nullopt;
    return *found;
}

int ImageRegionList::hitTest(const QPointF& pos, double tolerance, const Mapping& toTarget) const
{
    // Searched from the end, so the latest region wins where regions overlap; 0 can mean no hit
    // because ids start at 1.
    for (auto it = m_regions.crbegin(); it != m_regions.crend(); ++it) {
        if (hits(*it, pos, tolerance, toTarget))
            return it->id;
    }
    return 0;
}
