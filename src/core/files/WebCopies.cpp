#include "core/files/WebCopies.h"

#include "core/files/DerivedNames.h"
#include "core/pictures/ImageEdit.h"
#include "core/pictures/PictureReader.h"
#include "core/files/ResizeRule.h"
#include "core/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("WebCopies", text);
}

// No side of a JPEG picture can be longer (libjpeg's JPEG_MAX_DIMENSION).
constexpr int kJpegMaxSide = 65500;
constexpr qint64 kMegabyte = 1024 * 1024;

// The size of a copy by the resize rule; empty, with the reason, when the
// width is not positive or the copy could not be made: larger than a JPEG
// picture can be, or than the memory allowed for a picture (a very narrow
// picture gives a very tall copy).
QSize copySize(const QSize& originalSize, int width, QString* error)
{
    const QSize size = resizedSize(originalSize, width);
    QString reason;
    if (size.isEmpty()) {
        reason = tr("the width %1 is not a positive whole number").arg(width);
    } else if (size.width() > kJpegMaxSide || size.height() > kJpegMaxSide) {
        reason = tr("the copy would be %1 x %2 pixels, larger than the %3 pixels a side a JPEG picture can have")
                     .arg(size.width())
                     .arg(size.height())
                     .arg(kJpegMaxSide);
    } else if (const qint64 bytes = qint64(size.width()) * size.height() * 4;
               bytes > PictureReader::allocationLimit()) {
        reason = tr("the copy would be %1 x %2 pixels and need %3 MB of memory, more than the %4 MB allowed")
                     .arg(size.width())
                     .arg(size.height())
                     .arg(bytes / kMegabyte)
                     .arg(PictureReader::allocationLimit() / kMegabyte);
    }
    if (reason.isEmpty())
        return size;
    if (error)
        *error = reason;
    return {};
}

} // namespace

ReducedPicture decodeAtWidth(const QString& path, int width, const std::atomic_bool* cancelled)
{
    ReducedPicture result;
    // Read as the main view reads it, so a picture that cannot be read gives
    // the decoder's own reason. The size and the orientation come from the
    // header; a copy too large to be made is refused before anything is
    // decoded.
    result.originalSize = PictureReader::uprightSize(path, &result.error);
    if (!result.originalSize.isValid())
        return result;
    const QSize target = copySize(result.originalSize, width, &result.error);
    if (target.isEmpty())
        return result;
    const auto stopped = [cancelled] { return cancelled && cancelled->load(); };
    // JPEG files decode straight at (about) the copy's size.
    QImage image = PictureReader::read(path, &result.error, target, nullptr, stopped);
    if (image.isNull())
        return result;
    if (stopped()) {
        result.error = tr("the reading was stopped");
        return result;
    }
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.isNull()) {
        result.error = tr("Not enough memory to resize the picture");
        return result;
    }
    result.image = std::move(image);
    return result;
}

QImage resizeByRule(const QImage& picture, const QSize& originalSize, int width, QString* error)
{
    const QSize target = copySize(originalSize, width, error);
    if (target.isEmpty())
        return {};
    if (picture.isNull()) {
        if (error)
            *error = tr("there is no picture to resize");
        return {};
    }
    if (picture.size() == target)
        return picture;
    QImage resized = picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (resized.isNull() && error)
        *error = tr("Not enough memory to resize the picture");
    return resized;
}

bool writeJpegCopy(const QImage& picture, const QString& path, int quality, const QString& source, QString* error)
{
    ImageEdit edit;
    edit.SetPicture(picture);
    edit.SetColorFormat(24, 2, true);
    edit.setSaveOption(0);
    edit.setJpegQuality(quality);
    if (edit.SaveToFile(path, ImageEdit::Jpeg, WholeFile::copyPermissionsOf(source)))
        return true;
    if (error)
        *error = QDir::toNativeSeparators(path) + QStringLiteral(": ") + edit.lastError();
    return false;
}

bool writeWebCopies(const QString& picture, const QString& folder, const WebCopySizes& sizes,
                    const std::function<void(const QString&)>& stateText, QString* error,
                    const std::atomic_bool* cancelled)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (sizes.high <= 0 || sizes.medium <= 0 || sizes.low <= 0)
        return fail(tr("the web picture sizes must be positive whole numbers"));

    // One decode, reduced to the high width; the smaller copies follow from it.
    ReducedPicture decoded = decodeAtWidth(picture, sizes.high, cancelled);
    if (decoded.image.isNull())
        return fail(decoded.error);

    struct Level {
        const char* stateText;
        int width;
        const char* suffix;
    };
    const Level levels[] = {
        {"Creating HiRes Web Files", sizes.high, kHighWebSuffix},
        {"Creating MediumRes Web Files", sizes.medium, kMediumWebSuffix},
        {"Creating LowRes Web Files", sizes.low, kLowWebSuffix},
    };
    QImage current = std::move(decoded.image);
    for (const Level& level : levels) {
        if (stateText)
            stateText(QString::fromLatin1(level.stateText));
        QString reason;
        current = resizeByRule(current, decoded.originalSize, level.width, &reason);
        if (current.isNull())
            return fail(reason);
        if (!writeJpegCopy(current, derivedPath(folder, picture, level.suffix), sizes.quality, picture, &reason))
            return fail(reason);
    }
    return true;
}
