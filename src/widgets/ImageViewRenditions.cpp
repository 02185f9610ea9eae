#include "widgets/ImageViewRenditions.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this side length further halving gains nothing.
constexpr int kSmallestLevelSide = 32;

bool paintsDirectly(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

QSize levelSize(const QSize& picture, int index)
{
    const double divisor = std::ldexp(1.0, index);
    return {std::max(1, int(std::lround(picture.width() / divisor))),
            std::max(1, int(std::lround(picture.height() / divisor)))};
}

} // namespace

void ImageViewRenditions::setSource(const QImage& picture)
{
    if (picture.cacheKey() == m_source.cacheKey() && picture.size() == m_source.size())
        return;
    m_source = picture;
    m_converted = QImage();
    m_levels.clear();
    m_thumbnail = QImage();
}

const QImage& ImageViewRenditions::drawable()
{
    if (paintsDirectly(m_source.format()) || m_source.isNull())
        return m_source;
    if (m_converted.isNull()) {
        m_converted = m_source.convertToFormat(m_source.hasAlphaChannel()
                                                   ? QImage::Format_ARGB32_Premultiplied
                                                   : QImage::Format_RGB32);
    }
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
    const QImage* from = &drawable();
    for (const auto& [made, image] : m_levels) {
        if (made < index)
            from = &image;
    }
    QImage reduced = from->scaled(levelSize(m_source.size(), index), Qt::IgnoreAspectRatio,
                                  Qt::SmoothTransformation);
    return m_levels.emplace(index, std::move(reduced)).first->second;
}

ImageViewRenditions::Level ImageViewRenditions::levelFor(double scale)
{
    if (m_source.isNull())
        return {&m_source, 1.0, 1.0};
    // Largest k with 1/2^k >= scale, limited so the level keeps a useful size.
    int index = scale > 0.0 ? int(std::floor(std::log2(1.0 / scale))) : 0;
    const int longest = std::max(m_source.width(), m_source.height());
    while (index > 0 && (longest >> index) < kSmallestLevelSide)
        --index;
    index = std::max(0, index);
    const QImage& image = level(index);
    return {&image, double(image.width()) / m_source.width(),
            double(image.height()) / m_source.height()};
}

const QImage& ImageViewRenditions::thumbnail(const QSize& box)
{
    if (m_source.isNull() || box.isEmpty()) {
        m_thumbnail = QImage();
        return m_thumbnail;
    }
    const QSize wanted = m_source.size().scaled(box, Qt::KeepAspectRatio).expandedTo({1, 1});
    if (m_thumbnail.size() != wanted) {
        const double scale = double(wanted.width()) / m_source.width();
        const Level from = levelFor(scale);
        m_thumbnail = from.image->scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return m_thumbnail;
}
