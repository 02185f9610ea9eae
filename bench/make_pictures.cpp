// Writes photograph-like 24-megapixel JPEG files for the benchmarks.
//
//   bench_make_pictures <folder> [count]
//
// Each picture (photo-01.jpg, photo-02.jpg, ...) is 6000 x 4000 pixels at
// JPEG quality 90 and has what makes real photographs costly to decode:
// smooth gradients, hard edges, fine texture and sensor-like noise. The
// pictures depend only on their number, so every run makes the same files.
// Files that already exist are kept; the missing ones are made side by side,
// one per processor.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kQuality = 90;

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

int clampByte(double value) { return std::clamp(int(std::lround(value)), 0, 255); }

QImage makePicture(int number)
{
    Random random(0x4C554D49564Full + std::uint64_t(number) * 7919u);
    const ValueNoise hills(random, 12, 8, kWidth, kHeight);
    const ValueNoise clouds(random, 30, 20, kWidth, kHeight);
    const ValueNoise wisps(random, 150, 100, kWidth, kHeight);
    const ValueNoise texture(random, 900, 600, kWidth, kHeight);
    const double horizon = kHeight * random.range(0.35, 0.55);
    const double skyHue = random.range(0.0, 40.0);

    std::vector<Disc> discs(60);
    for (Disc& disc : discs) {
        disc = {random.range(0, kWidth), random.range(horizon, kHeight), random.range(20, 400),
                int(random.range(20, 235)), int(random.range(20, 235)), int(random.range(20, 235))};
    }

    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const double ridge = horizon + (hills.at(x, y) - 0.5) * kHeight * 0.25;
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
                const double field = hills.at(kWidth - 1 - x, y);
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
        const int bottom = std::min(kHeight - 1, int(disc.y + disc.radius));
        for (int y = top; y <= bottom; ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            const double dy = y - disc.y;
            const double half = std::sqrt(std::max(0.0, disc.radius * disc.radius - dy * dy));
            const int left = std::max(0, int(disc.x - half));
            const int right = std::min(kWidth - 1, int(disc.x + half));
            for (int x = left; x <= right; ++x) {
                const double light = 0.6 + 0.4 * (disc.x - x + disc.y - y) / (2 * disc.radius);
                line[x] = qRgb(clampByte(disc.r * light), clampByte(disc.g * light),
                               clampByte(disc.b * light));
            }
        }
    }

    // Sensor noise over everything.
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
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

// Writes picture `number` into the folder unless it is there; false on failure.
bool writePicture(const QString& folder, int number, std::mutex& output)
{
    const QString path = QDir(folder).filePath(QStringLiteral("photo-%1.jpg").arg(number, 2, 10, QChar('0')));
    if (QFileInfo::exists(path))
        return true;
    const QString partial = path + QStringLiteral(".part");
    QImageWriter writer(partial, "jpeg");
    writer.setQuality(kQuality);
    const bool written = writer.write(makePicture(number)) && QDir().rename(partial, path);
    const std::lock_guard lock(output);
    if (!written) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        QFile::remove(partial);
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [count]\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    std::atomic<int> nextNumber{1};
    std::atomic<bool> failed{false};
    std::mutex output;
    const int workers = std::clamp(int(std::thread::hardware_concurrency()), 1, count);
    std::vector<std::jthread> threads;
    for (int worker = 0; worker < workers; ++worker) {
        threads.emplace_back([&] {
            for (int number = nextNumber++; number <= count && !failed; number = nextNumber++) {
                if (!writePicture(folder, number, output))
                    failed = true;
            }
        });
    }
    threads.clear();   // joins
    return failed ? 1 : 0;
}
