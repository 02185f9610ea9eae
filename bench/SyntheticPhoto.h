#pragma once

// Photograph-like 24-megapixel pictures for the benchmarks: smooth
// gradients, hard edges, fine texture and sensor-like noise, which is what
// makes real photographs costly to decode. Deterministic: a picture depends
// only on its number.

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace bench {

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;

// A small deterministic generator (splitmix64): the same on every platform,
// unlike the standard distributions.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double low, double high) { return low + (high - low) * unit(); }

private:
    std::uint64_t m_state;
};

// Smooth noise: a coarse grid of random values, interpolated smoothly.
class ValueNoise {
public:
    ValueNoise(Random& random, int cellsX, int cellsY, int width, int height)
        : m_cellsX(cellsX), m_cellsY(cellsY),
          m_scaleX(double(cellsX) / width), m_scaleY(double(cellsY) / height),
          m_values(std::size_t(cellsX + 2) * std::size_t(cellsY + 2))
    {
        for (double& value : m_values)
            value = random.unit();
    }

    double at(int x, int y) const
    {
        const double fx = x * m_scaleX;
        const double fy = y * m_scaleY;
        const int ix = int(fx);
        const int iy = int(fy);
        const double tx = smooth(fx - ix);
        const double ty = smooth(fy - iy);
        const double top = lerp(value(ix, iy), value(ix + 1, iy), tx);
        const double bottom = lerp(value(ix, iy + 1), value(ix + 1, iy + 1), tx);
        return lerp(top, bottom, ty);
    }

private:
    static double smooth(double t) { return t * t * (3.0 - 2.0 * t); }
    static double lerp(double a, double b, double t) { return a + (b - a) * t; }
    double value(int x, int y) const
    {
        return m_values[std::size_t(y) * std::size_t(m_cellsX + 2) + std::size_t(x)];
    }

    int m_cellsX;
    int m_cellsY;
    double m_scaleX;
    double m_scaleY;
    std::vector<double> m_values;
};

struct Disc {
    double x, y, radius;
    int r, g, b;
};

inline int clampByte(double value) { return std::clamp(int(std::lround(value)), 0, 255); }

// The photograph numbered `number` (6000 x 4000): the same for the same
// number on every run.
inline QImage makePhoto(int number)
{
    Random random(0x4C554D49564Full + std::uint64_t(number) * 7919u);
    const ValueNoise hills(random, 12, 8, kPhotoWidth, kPhotoHeight);
    const ValueNoise clouds(random, 30, 20, kPhotoWidth, kPhotoHeight);
    const ValueNoise wisps(random, 150, 100, kPhotoWidth, kPhotoHeight);
    const ValueNoise texture(random, 900, 600, kPhotoWidth, kPhotoHeight);
    const double horizon = kPhotoHeight * random.range(0.35, 0.55);
    const double skyHue = random.range(0.0, 40.0);

    std::vector<Disc> discs(60);
    for (Disc& disc : discs) {
        disc = {random.range(0, kPhotoWidth), random.range(horizon, kPhotoHeight), random.range(20, 400),
                int(random.range(20, 235)), int(random.range(20, 235)), int(random.range(20, 235))};
    }

    QImage picture(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
    for (int y = 0; y < kPhotoHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < kPhotoWidth; ++x) {
            const double ridge = horizon + (hills.at(x, y) - 0.5) * kPhotoHeight * 0.25;
            double r, g, b;
            if (y < ridge) {
                // Sky: a vertical gradient with soft clouds.
                const double t = double(y) / std::max(1.0, ridge);
                const double cloud = std::max(0.0, 0.7 * clouds.at(x, y) + 0.3 * wisps.at(x, y) - 0.4) * 2.0;
                r = 70 + skyHue + 90 * t + 150 * cloud;
                g = 120 + 70 * t + 130 * cloud;
                b = 200 + 40 * t + 60 * cloud;
            } else {
                // Land: textured fields whose colour drifts slowly.
                const double fine = texture.at(x, y);
                const double stripes = std::sin((x + y * 0.3) * 0.35 + fine * 6.0);
                const double field = hills.at(kPhotoWidth - 1 - x, y);
                r = 60 + 80 * field + 40 * fine + 18 * stripes;
                g = 90 + 70 * (1 - field) + 50 * fine + 18 * stripes;
                b = 40 + 40 * field + 20 * fine;
            }
            line[x] = qRgb(clampByte(r), clampByte(g), clampByte(b));
        }
    }

    // Objects with hard edges, shaded so that they are not flat.
    for (const Disc& disc : discs) {
        const int top = std::max(0, int(disc.y - disc.radius));
        const int bottom = std::min(kPhotoHeight - 1, int(disc.y + disc.radius));
        for (int y = top; y <= bottom; ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            const double dy = y - disc.y;
            const double half = std::sqrt(std::max(0.0, disc.radius * disc.radius - dy * dy));
            const int left = std::max(0, int(disc.x - half));
            const int right = std::min(kPhotoWidth - 1, int(disc.x + half));
            for (int x = left; x <= right; ++x) {
                const double light = 0.6 + 0.4 * (disc.x - x + disc.y - y) / (2 * disc.radius);
                line[x] = qRgb(clampByte(disc.r * light), clampByte(disc.g * light),
                               clampByte(disc.b * light));
            }
        }
    }

    // Sensor noise over everything.
    for (int y = 0; y < kPhotoHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < kPhotoWidth; ++x) {
            const std::uint64_t bits = random.next();
            const int n = int(bits & 31) - 16;
            const int c = int((bits >> 5) & 7) - 4;
            const QRgb pixel = line[x];
            line[x] = qRgb(std::clamp(qRed(pixel) + n + c, 0, 255), std::clamp(qGreen(pixel) + n, 0, 255),
                           std::clamp(qBlue(pixel) + n - c, 0, 255));
        }
    }
    return picture;
}

// Grain as a camera sensor at a raised ISO leaves it after demosaicing:
// strong luminance grain in clumps of about two pixels, and coarser colour
// blotches. It is what makes grainy camera files large and slow to decode.
inline void addCameraGrain(QImage& picture, int number)
{
    Random random(0x475241494E00ull + std::uint64_t(number) * 104729u);
    const int width = picture.width();
    const int height = picture.height();
    std::vector<int> previousRow(std::size_t(width) + 1, 0);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        int previous = 0;
        int chromaRed = 0;
        int chromaBlue = 0;
        for (int x = 0; x < width; ++x) {
            const std::uint64_t bits = random.next();
            // Roughly normal: the sum of three uniform values, then blurred
            // with the left and upper neighbours' grain.
            const int fresh = int(bits & 31) + int((bits >> 5) & 31) + int((bits >> 10) & 31) - 46;
            const int grain = (2 * fresh + previous + previousRow[std::size_t(x)]) / 4;
            previous = grain;
            previousRow[std::size_t(x)] = grain;
            if (x % 4 == 0) {
                chromaRed = int((bits >> 15) & 15) - 8;
                chromaBlue = int((bits >> 19) & 15) - 8;
            }
            const QRgb pixel = line[x];
            line[x] = qRgb(std::clamp(qRed(pixel) + grain + chromaRed, 0, 255), std::clamp(qGreen(pixel) + grain, 0, 255),
                           std::clamp(qBlue(pixel) + grain + chromaBlue, 0, 255));
        }
    }
}

} // namespace bench
