#pragma once

#include <QImage>
#include <QSize>

#include <map>

// The pictures an ImageView paints from: the picture itself and, made on
// first need and kept until the picture changes, reduced copies at 1/2, 1/4,
// 1/8 ... of its size. A view showing the picture at a small scale paints
// from the smallest copy still at least as large as the painted size, so a
// fitted 24-megapixel picture is resampled once, not on every paint.
class ImageViewRenditions {
public:
    struct Level {
        const QImage* image = nullptr; // never null for a non-null source
        double factorX = 1.0;          // level pixels per picture pixel
        double factorY = 1.0;
    };

    // Keeps the cached copies when the picture is the same QImage data.
    void setSource(const QImage& picture);
    // A reduced copy of the source made elsewhere (see ReducedLevels.h):
    // kept at its level when its size is exactly that of a level below the
    // source and it is in a format painted directly; ignored otherwise.
    // Gives whether it was kept.
    bool offerLevel(const QImage& level);
    const QImage& source() const { return m_source; }

    // The level to paint from at the given scale (device pixels per picture
    // pixel): the original from a scale of 1/2 upwards.
    Level levelFor(double scale);
    // The picture reduced to fit into the box, aspect kept (for the navigator).
    const QImage& thumbnail(const QSize& box);

private:
    // Pictures in a format the raster painter blends directly are used as
    // they are; others are converted once.
    const QImage& drawable();
    const QImage& level(int index);

    QImage m_source;
    QImage m_converted;
    std::map<int, QImage> m_levels; // index k: 1 / 2^k of the picture size
    QImage m_thumbnail;
};
