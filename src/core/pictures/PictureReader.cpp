#include "PictureReader.h"

#include "ExifOrientation.h"
#include "JpegDecoder.h"
#include "PictureFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <exception>
#include <new>

namespace {

constexpr qint64 kMegabyte = 1024 * 1024;
constexpr qint64 kLimitCeiling = 4096 * kMegabyte;
constexpr qint64 kBytesPerPixel = 4;

qint64 physicalMemory()
{
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        return qint64(pages) * pageSize;
#endif
    return 2 * kLimitCeiling;
}

qint64 decodedBytes(const QSize& size)
{
    return qint64(size.width()) * size.height() * kBytesPerPixel;
}

QString tooLargeText(const QSize& size)
{
    return QStringLiteral("The picture is too large: %1 x %2 pixels need %3 MB of memory, more than the %4 MB allowed")
        .arg(size.width())
        .arg(size.height())
        .arg(decodedBytes(size) / kMegabyte)
        .arg(PictureReader::allocationLimit() / kMegabyte);
}

// The picture fitted into maxSize, keeping its aspect; never enlarged.
QImage fitted(QImage picture, const QSize& maxSize)
{
    if (!maxSize.isValid() || maxSize.isEmpty()
        || (picture.width() <= maxSize.width() && picture.height() <= maxSize.height()))
        return picture;
    return picture.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The first bytes of the file: the JPEG signature and the Exif block with
// the orientation come first in every camera file.
constexpr qint64 kHeadBytes = 128 * 1024;

QByteArray headOf(PictureFile& file)
{
    QByteArray head(qsizetype(std::min(kHeadBytes, file.identity().size)), Qt::Uninitialized);
    qint64 done = 0;
    while (done < head.size()) {
        const qint64 got = PictureFile::readAt(file.device().handle(), head.data() + done, head.size() - done, done);
        if (got <= 0)
            break;
        done += got;
    }
    head.truncate(qsizetype(done));
    return head;
}

enum class JpegResult { Done, TryQt };

// Decodes the JPEG file as libjpeg reads it, piece by piece: no copy of the
// whole file is made.
JpegResult readJpeg(PictureFile& file, const QByteArray& head, const QSize& maxSize, QImage* picture,
                    QString* error, const PictureReader::CancelCheck& cancelled)
{
    JpegDecoder decoder;
    if (!decoder.readHeader(file.device().handle(), file.identity().size)) {
        *error = decoder.errorString();
        return JpegResult::TryQt;
    }
    const int orientation = exifOrientationOfJpeg(reinterpret_cast<const uchar*>(head.constData()), head.size());
    QSize storedMax = maxSize;
    if (orientation >= 5)
        storedMax.transpose();
    const QSize size = decoder.scaledSize(storedMax);
    if (decodedBytes(size) > PictureReader::allocationLimit()) {
        *error = tooLargeText(size);
        return JpegResult::Done;
    }
    switch (decoder.decode(size, orientation, picture, cancelled)) {
    case JpegDecoder::Outcome::Decoded:
        *picture = fitted(std::move(*picture), maxSize);
        if (picture->isNull())
            *error = QStringLiteral("Not enough memory to reduce the picture");
        return JpegResult::Done;
    case JpegDecoder::Outcome::Cancelled:
    case JpegDecoder::Outcome::Failed:
        *error = decoder.errorString();
        return JpegResult::Done;
    case JpegDecoder::Outcome::Refused:
        break;
    }
    *error = decoder.errorString();
    return JpegResult::TryQt;
}

QImage readWithQt(QFile& file, const QSize& maxSize, QString* error)
{
    if (!file.seek(0)) {
        *error = file.errorString();
        return {};
    }
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    QSize decoded = stored;
    if (stored.isValid() && maxSize.isValid() && !maxSize.isEmpty()) {
        QSize storedMax = maxSize;
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            storedMax.transpose();
        if (stored.width() > storedMax.width() || stored.height() > storedMax.height()) {
            decoded = stored.scaled(storedMax, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
            reader.setScaledSize(decoded);
        }
    }
    if (decoded.isValid() && decodedBytes(decoded) > PictureReader::allocationLimit()) {
        *error = tooLargeText(decoded);
        return {};
    }
    QImage picture = reader.read();
    if (picture.isNull()) {
        *error = reader.errorString();
        return {};
    }
    return fitted(std::move(picture), maxSize);
}

} // namespace

namespace PictureReader {

qint64 allocationLimit()
{
    static const qint64 limit = [] {
        const qint64 bytes = std::min(physicalMemory() / 2, kLimitCeiling);
        QImageReader::setAllocationLimit(int(bytes / kMegabyte));
        return bytes;
    }();
    return limit;
}

QImage read(const QString& path, QString* error, const QSize& maxSize, FileIdentity* identity,
           const CancelCheck& cancelled)
{
    allocationLimit();
    QString reason;
    QImage picture;
    // Background readers run this on worker threads, where an exception
    // would end the program: running out of memory is a failure like others.
    try {
        PictureFile file;
        if (file.open(path, &reason)) {
            if (identity)
                *identity = file.identity();
            const QByteArray head = headOf(file);
            if (head.isEmpty()) {
                reason = QStringLiteral("The file is empty");
            } else if (!JpegDecoder::looksLikeJpeg(reinterpret_cast<const uchar*>(head.constData()), head.size())) {
                picture = readWithQt(file.device(), maxSize, &reason);
            } else if (readJpeg(file, head, maxSize, &picture, &reason, cancelled) == JpegResult::TryQt) {
                // libjpeg refused the file (CMYK and the like); Qt's reader may
                // manage it. When neither can, libjpeg's reason is the more precise.
                QString qtReason;
                picture = readWithQt(file.device(), maxSize, &qtReason);
            }
        }
    } catch (const std::bad_alloc&) {
        picture = QImage();
        reason = QStringLiteral("Not enough memory to read the picture");
    } catch (const std::exception& e) {
        picture = QImage();
        reason = QString::fromLocal8Bit(e.what());
    }
    if (picture.isNull() && error)
        *error = reason.isEmpty() ? QStringLiteral("The picture cannot be read") : reason;
    return picture;
}

QSize uprightSize(const QString& path, QString* error)
{
    QString reason;
    QSize size;
    PictureFile file;
    if (file.open(path, &reason)) {
        const QByteArray head = headOf(file);
        const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
        if (head.isEmpty()) {
            reason = QStringLiteral("The file is empty");
        } else if (JpegDecoder::looksLikeJpeg(bytes, head.size())) {
            // As read() decodes it: libjpeg's header and the EXIF orientation.
            JpegDecoder decoder;
            if (decoder.readHeader(file.device().handle(), file.identity().size)) {
                size = decoder.size();
                if (exifOrientationOfJpeg(bytes, head.size()) >= 5)
                    size.transpose();
            } else {
                reason = decoder.errorString();
            }
        }
        // Other formats, and JPEGs libjpeg refuses, as Qt's reader sees them;
        // when neither can, libjpeg's reason is the more precise.
        if (size.isEmpty() && !head.isEmpty() && file.device().seek(0)) {
            QImageReader reader(&file.device());
            reader.setAutoTransform(true);
            size = reader.size();
            if (size.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
                size.transpose();
        }
        // A header Qt's reader cannot size says no more than "Unknown error":
        // reading the picture gives the reason read() gives (and the size,
        // for a format whose header does not tell it).
        if (size.isEmpty() && !head.isEmpty() && reason.isEmpty()) {
            const QImage picture = readWithQt(file.device(), QSize(), &reason);
            if (!picture.isNull())
                size = picture.size();
        }
    }
    if (size.isEmpty()) {
        if (error)
            *error = reason.isEmpty() ? QStringLiteral("The picture cannot be read") : reason;
        return {};
    }
    return size;
}

bool canRead(const QString& path)
{
    PictureFile file;
    QString error;
    if (file.open(path, &error))
        return !QImageReader::imageFormat(&file.device()).isEmpty();
    if (FileIdentity::of(path))
        return false;   // there, but no picture file that can be opened
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    return !suffix.isEmpty() && QImageReader::supportedImageFormats().contains(suffix);
}

} // namespace PictureReader
