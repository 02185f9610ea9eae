/*
 * Caches what the image view paints from: the source, a copy converted to a drawable format,
 * reduced levels by index and a navigator thumbnail. setSource drops every cache for a new
 * picture. levelFor picks a level index for a scale, and level serves it from the cache, from an
 * offered copy or by reducing on demand. thumbnail scales from the level suited to its size.
 */
#include "widgets/ImageViewRenditions.h"

#include "core/pictures/ReducedLevels.h"

void ImageViewRenditions::setSource(const QImage& picture)
{
    // The same data at the same size keeps all caches.
    if (picture.cacheKey() == m_source.cacheKey() && picture.size() == m_source.size())
        return;
    m_source = picture;
    m_converted = QImage();
    m_levels.clear();
    m_thumbnail = QImage();
}

bool ImageViewRenditions::offerLevel(const QImage& level)
{
    if (m_source.isNull() || level.isNull() || !isDrawableFormat(level.format()))
        return false;
    // Walks the level sizes from index 1 down until one equals the offered size, and gives up at 1
    // x 1.
    for (int index = 1;; ++index) {
        const QSize size = reducedLevelSize(m_source.size(), index);
        if (size == level.size()) {
            m_levels.emplace(index, level);
            return true;
        }
        if (size.width() == 1 && size.height() == 1)
            return false;
    }
}

const QImage& ImageViewRenditions::drawable()
{
    if (isDrawableFormat(m_source.format()) || m_source.isNull())
        return m_source;
    if (m_converted.isNull())
        m_converted = drawableForm(m_source);
    return m_converted;
}

const QImage& ImageViewRenditions::level(int index)
{
    if (index <= 0)
        return drawable();
    const auto found = m_levels.find(index);
    if (found != m_levels.end())
        return found->second;
    // Reduce from the nearest larger level made so far: less to read than
    // the original, and never more than one resampling away from it.
    const QImage* from = nullptr;
    // m_levels is ordered by index, so the last made index below the wanted one is the smallest
    // larger copy.
    for (const auto& [made, image] : m_levels) {
        if (made < index)
            from = &image;
    }
    QImage reduced = from ? from->scaled(reducedLevelSize(m_source.size(), index),
                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          : makeReducedLevel(drawable(), index);
    return m_levels.emplace(index, std::move(reduced)).first->second;
}

ImageViewRenditions::Level ImageViewRenditions::levelFor(double scale)
{
    if (m_source.isNull())
        return {&m_source, 1.0, 1.0};
    const QImage& image = level(levelIndexFor(m_source.size(), scale));
    // Factors are the level's size over the source's: a 4000-pixel-wide source with a
    // 1000-pixel-wide level gives factorX 0.25.
    return {&image, double(image.width()) / m_source.width(),
            double(image.height()) / m_source.height()};
}

const QImage& ImageViewRenditions::thumbnail(const QSize& box)
{
    if (m_source.isNull() || box.isEmpty()) {
        m_thumbnail = QImage();
        return m_thumbnail;
    }
    // expandedTo keeps at least one pixel on each side for very narrow pictures. The thumbnail is
    // rebuilt only when this size changes, from the level suited to the width ratio.
    const QSize wanted = m_source.size().scaled(box, Qt::KeepAspectRatio).expandedTo({1, 1});
    if (m_thumbnail.size() != wanted) {
        const double scale = double(wanted.width()) / m_source.width();
        const Level from = levelFor(scale);
        m_thumbnail = from.image->scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return m_thumbnail;
}
