#include "core/pictures/PictureDecoding.h"

#include "core/pictures/PictureFile.h"
#include "core/pictures/PictureReader.h"

#include <QImageIOHandler>
#include <QImageReader>

namespace {

// True when a decode that fits into `box` is cheaper than the full one: the
// format decodes at a reduced size (JPEG) and the picture is larger than the box.
bool previewPays(const QString& path, const QSize& box)
{
    PictureFile file;
    QString error;
    if (!file.open(path, &error))
        return false;   // the full decode reports it
    QImageReader reader(&file.device());
    if (!reader.supportsOption(QImageIOHandler::ScaledSize))
        return false;
    const QSize stored = reader.size();   // before the EXIF turn
    if (!stored.isValid())
        return false;
    reader.setAutoTransform(true);
    const bool quarterTurn = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize storedBox = quarterTurn ? box.transposed() : box;
    return stored.width() > storedBox.width() || stored.height() > storedBox.height();
}

} // namespace

DecodedPicture decodeFullPicture(const QString& path, const PictureReader::CancelCheck& cancelled)
{
    DecodedPicture result;
    result.image = PictureReader::read(path, &result.error, QSize(), &result.identity, cancelled);
    if (result.image.isNull() && result.error.isEmpty())
        result.error = QStringLiteral("Unknown error");
    return result;
}

DecodedPicture decodePreview(const QString& path, const QSize& box, const PictureReader::CancelCheck& cancelled)
{
    DecodedPicture result;
    if (box.isEmpty() || !previewPays(path, box))
        return result;
    result.image = PictureReader::read(path, &result.error, box, &result.identity, cancelled);
    return result;
}

qint64 decodedBytesOf(const QString& path)
{
    PictureFile file;
    QString error;
    if (!file.open(path, &error))
        return 0;
    const QSize size = QImageReader(&file.device()).size();
    return size.isValid() ? qint64(size.width()) * size.height() * 4 : 0;
}
