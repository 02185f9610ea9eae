#include "core/thumbnails/ThumbnailDecode.h"

#include "core/pictures/ForegroundDecodes.h"
#include "core/pictures/PictureReader.h"

#include <QFile>
#include <QSemaphore>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Markers are looked for in the first megabyte only: metadata before the
// frame is never larger in practice.
constexpr qint64 kMarkerSearchLimit = 1 << 20;
constexpr int kForegroundWaitMs = 100;

QSemaphore& progressiveSlots()
{
    static QSemaphore semaphore(ThumbnailDecode::kProgressiveAtOnce);
    return semaphore;
}

} // namespace

namespace ThumbnailDecode {

bool isProgressiveJpeg(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(2);
    if (start.size() != 2 || quint8(start[0]) != 0xFF || quint8(start[1]) != 0xD8)
        return false;
    while (file.pos() < kMarkerSearchLimit) {
        char byte = 0;
        if (!file.getChar(&byte) || quint8(byte) != 0xFF)
            return false;
        // Any number of fill bytes may come before the marker.
        do {
            if (!file.getChar(&byte))
                return false;
        } while (quint8(byte) == 0xFF);
        const quint8 marker = quint8(byte);
        // Start of frame: C0..CF but for C4 (Huffman tables), C8 (reserved)
        // and CC (arithmetic conditioning). C2, C6, CA and CE are progressive.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return (marker & 0x03) == 0x02;
        if (marker == 0xD9 || marker == 0xDA)
            return false;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;   // no length follows
        const QByteArray length = file.read(2);
        if (length.size() != 2)
            return false;
        const int bytes = (quint8(length[0]) << 8) | quint8(length[1]);
        if (bytes < 2 || !file.seek(file.pos() + bytes - 2))
            return false;
    }
    return false;
}

QImage read(const QString& path, QString* error, const QSize& maxSize)
{
    // The picture the user waits for in the main view goes first.
    while (!ForegroundDecodes::waitUntilNone(kForegroundWaitMs)) {
    }
    if (!isProgressiveJpeg(path))
        return PictureReader::read(path, error, maxSize);
    QSemaphoreReleaser slot;
    progressiveSlots().acquire();
    slot = QSemaphoreReleaser(progressiveSlots());
    return PictureReader::read(path, error, maxSize);
}

void returnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace ThumbnailDecode
