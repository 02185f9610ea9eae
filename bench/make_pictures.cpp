// Writes photograph-like 24-megapixel JPEG files for the benchmarks.
//
//   bench_make_pictures <folder> [count] [photo|camera]
//
// photo (the default): photo-01.jpg, photo-02.jpg, ... 6000 x 4000 pixels at
// JPEG quality 90 (as Qt writes it: 4:2:0, no EXIF), with what makes real
// photographs costly to decode: smooth gradients, hard edges, fine texture
// and sensor-like noise.
// camera: camera-01.jpg, ... other scenes of the same kind with the strong
// grain of a camera at a raised ISO, written as a camera writes them
// (CameraJpeg.h: 4:2:2 at quality 95, an EXIF block with a 160 x 120
// thumbnail), about 14 MB each like real 24-megapixel camera files. Every
// third (camera-03, camera-06, ...) has EXIF orientation 6: a portrait
// picture stored on its side; the others have orientation 1.
//
// The pictures depend only on their number, so every run makes the same
// files. Files that already exist are kept; the missing ones are made side
// by side, one per processor.

#include "CameraJpeg.h"
#include "SyntheticPhoto.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

enum class Kind { Photo, Camera };

// The camera scenes are not the photo ones.
constexpr int kCameraSceneOffset = 100;

// The file of picture `number`; empty on failure.
QByteArray pictureFile(Kind kind, int number)
{
    if (kind == Kind::Photo) {
        QByteArray data;
        QBuffer buffer(&data);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        if (!writer.write(bench::makePhoto(number)))
            return {};
        return data;
    }
    QImage picture = bench::makePhoto(kCameraSceneOffset + number);
    bench::addCameraGrain(picture, number);
    return bench::cameraJpeg(picture, number % 3 == 0 ? 6 : 1);
}

// Writes picture `number` into the folder unless it is there; false on failure.
bool writePicture(const QString& folder, Kind kind, int number, std::mutex& output)
{
    const QString name = kind == Kind::Photo ? QStringLiteral("photo-%1.jpg") : QStringLiteral("camera-%1.jpg");
    const QString path = QDir(folder).filePath(name.arg(number, 2, 10, QChar('0')));
    if (QFileInfo::exists(path))
        return true;
    const QString partial = path + QStringLiteral(".part");
    const QByteArray data = pictureFile(kind, number);
    QFile file(partial);
    const bool written = !data.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(data) == data.size()
                         && file.flush() && QDir().rename(partial, path);
    file.close();
    const std::lock_guard lock(output);
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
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
        std::fprintf(stderr, "usage: %s <folder> [count] [photo|camera]\n", argv[0]);
        return 2;
    }
    const Kind kind = argc > 3 && std::strcmp(argv[3], "camera") == 0 ? Kind::Camera : Kind::Photo;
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
                if (!writePicture(folder, kind, number, output))
                    failed = true;
            }
        });
    }
    threads.clear();   // joins
    return failed ? 1 : 0;
}
