/*
 * Saves an edited picture over its own file. saveOver picks the writer format from the name
 * through formatFor, reads the old bytes, and encodes the picture into memory. It then carries the
 * old metadata over to the new bytes and only then hands them to WholeFile for the write. Every
 * step before the write works in memory, so any failure up to that point returns false with the
 * file as it was.
 */
#include "core/pictures/PictureSaver.h"

#include "core/pictures/ImageEdit.h"
#include "core/pictures/PictureMetadata.h"
#include "core/WholeFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>

namespace {

// The format each usual file name ending stands for.
QByteArray formatOfSuffix(const QString& suffix)
{
    // Several endings can map to one writer format, for example 'jpe' and 'jfif' to jpeg; this
    // table is consulted before the writer's own format names.
    static const QList<std::pair<QStringList, QByteArray>> kFormats = {
        {{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jpe"), QStringLiteral("jfif")}, "jpeg"},
        {{QStringLiteral("png")}, "png"},
        {{QStringLiteral("bmp"), QStringLiteral("dib")}, "bmp"},
        {{QStringLiteral("tif"), QStringLiteral("tiff")}, "tiff"},
        {{QStringLiteral("gif")}, "gif"},
        {{QStringLiteral("webp")}, "webp"},
    };
    // Lowered first, so 'JPG' and 'jpg' both give jpeg.
    const QString lower = suffix.toLower();
    for (const auto& [suffixes, format] : kFormats) {
        if (suffixes.contains(lower))
            return format;
    }
    // Other endings that name a format the writer knows (ico, ppm, ...).
    const QByteArray asFormat = lower.toLatin1();
    // An ending such as 'ppm' is taken as a format name as it stands, only if QImageWriter lists
    // it; otherwise the result is empty, and formatFor may fall back to the content.
    return QImageWriter::supportedImageFormats().contains(asFormat) ? asFormat : QByteArray();
}

bool encode(const QImage& picture, const QByteArray& format, int quality, QByteArray* bytes, QString* error)
{
    // The writer encodes into `bytes` through a QBuffer, so nothing touches the disk here.
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Quality is passed only for these two formats, pulled into range first: 0 becomes 1 and 150
    // becomes 100.
    if (format == "jpeg" || format == "webp")
        writer.setQuality(std::clamp(quality, 1, 100));
    // JPEG and BMP are written from an opaque copy made by ImageEdit::opaque; every other format
    // gets the picture with its alpha as it is.
    const bool keepsAlpha = format != "jpeg" && format != "bmp";
    if (writer.write(keepsAlpha ? picture : ImageEdit::opaque(picture)))
        return true;
    *error = writer.errorString();
    return false;
}

bool writeSafely(const QString& path, const QByteArray& bytes, QString* error)
{
    return WholeFile::write(path, bytes, error);
}

} // namespace

namespace PictureSaver {

QByteArray formatFor(const QString& path, QString* error)
{
    const QFileInfo info(path);
    QByteArray format = formatOfSuffix(info.suffix());
    // The content decides only when the name gives no format and the file already exists; a new
    // file with an unknown ending is refused.
    if (format.isEmpty() && info.exists())
        format = QImageReader::imageFormat(path).toLower();
    if (format.isEmpty()) {
        *error = QStringLiteral("Pictures of the type '%1' cannot be saved. The file was not changed.")
                     .arg(info.suffix());
        return {};
    }
    // A format found in the table or in the content is still refused unless QImageWriter lists it
    // as writable.
    if (!QImageWriter::supportedImageFormats().contains(format)) {
        *error = QStringLiteral("Pictures in %1 format cannot be saved. The file was not changed.")
                     .arg(QString::fromLatin1(format.toUpper()));
        return {};
    }
    return format;
}

bool saveOver(const QImage& picture, const QString& path, int quality, QString* error)
{
    QString reason;
    const auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (picture.isNull())
        return fail(QStringLiteral("There is no picture to save."));
    const QByteArray format = formatFor(path, &reason);
    if (format.isEmpty())
        return fail(reason);

    // The old picture whole, should its last save have been interrupted.
    WholeFile::finishInterruptedWrite(path);
    // Read after finishInterruptedWrite, so the metadata comes from the restored file; a path that
    // does not exist yet leaves original empty.
    QByteArray original;
    if (QFile old(path); old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            return fail(old.errorString());
        original = old.readAll();
    }
    QByteArray bytes;
    if (!encode(picture, format, quality, &bytes, &reason))
        return fail(reason);
    // Without old bytes there is no metadata to carry. A metadata failure stops the save before
    // the file is touched.
    if (!original.isEmpty() && !PictureMetadata::carryOver(original, bytes, picture.size(), &reason))
        return fail(reason);
    if (!writeSafely(path, bytes, &reason))
        return fail(reason);
    return true;
}

} // namespace PictureSaver
