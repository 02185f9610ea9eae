/*
 * Decodes thumbnails through PictureReader and lets progressive JPEGs in only through a
 * program-wide semaphore of kProgressiveAtOnce slots.
 */
#include "core/thumbnails/ThumbnailDecode.h"

#include "core/pictures/JpegHead.h"
#include "core/pictures/PictureReader.h"

#include <QSemaphore>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

QSemaphore& progressiveSlots()
{
    // Built once, on first use, and shared by every thread.
    static QSemaphore semaphore(ThumbnailDecode::kProgressiveAtOnce);
    return semaphore;
}

} // namespace

namespace ThumbnailDecode {

bool isProgressiveJpeg(const QString& path)
{
    const std::optional<JpegHead> head = JpegHead::read(path);
    return head && head->progressive;
}

QImage read(const QString& path, QString* error, const QSize& maxSize)
{
    if (!isProgressiveJpeg(path))
        return PictureReader::read(path, error, maxSize);
    // The releaser is armed only after acquire returns, and frees the slot when read returns or
    // throws.
    QSemaphoreReleaser slot;
    progressiveSlots().acquire();
    slot = QSemaphoreReleaser(progressiveSlots());
    return PictureReader::read(path, error, maxSize);
}

void returnFreedMemory()
{
#ifdef __GLIBC__
    // Only on glibc; elsewhere nothing is done.
    malloc_trim(0);
#endif
}

} // namespace ThumbnailDecode
