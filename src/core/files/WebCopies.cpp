#include "core/files/WebCopies.h"

#include "core/files/DerivedNames.h"
#include "core/pictures/ImageEdit.h"
#include "core/pictures/PictureFile.h"
#include "core/files/ResizeRule.h"
#include "core/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("WebCopies", text);
}

bool turnsSideways(QImageIOHandler::Transformations transformation)
{
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

// A picture file whose reading fails as soon as it is cancelled.
class CancellableFile : public QFile {
public:
    CancellableFile(const QString& path, const std::atomic_bool* cancelled)
        : QFile(path), m_cancelled(cancelled)
    {
    }

protected:
    qint64 readData(char* data, qint64 size) override
    {
        if (m_cancelled && m_cancelled->load()) {
            setErrorString(tr("the reading was stopped"));
            return -1;
        }
        return QFile::readData(data, size);
    }

private:
    const std::atomic_bool* m_cancelled;
};

} // namespace

ReducedPicture decodeAtWidth(const QString& path, int width, const std::atomic_bool* cancelled)
{
    ReducedPicture result;
    // Only a regular file of a picture's size is read: a pipe or a device
    // would block the reader or never end.
    if (PictureFile check; !check.open(path, &result.error))
        return result;
    CancellableFile file(path, cancelled);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    // The size and the orientation come from the header; the reader's
    // scaled size is in the stored (not yet turned) orientation.
    const QSize stored = reader.size();
    if (!stored.isValid()) {
        result.error = reader.errorString();
        return result;
    }
    const bool sideways = turnsSideways(reader.transformation());
    result.originalSize = sideways ? stored.transposed() : stored;
    const QSize target = resizedSize(result.originalSize, width);
    if (target.isEmpty()) {
        result.error = tr("the picture size %1 is not a positive whole number").arg(width);
        return result;
    }
    if (target.width() < result.originalSize.width())
        reader.setScaledSize(sideways ? target.transposed() : target);
    QImage image;
    if (!reader.read(&image)) {
        result.error = reader.errorString();
        return result;
    }
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    result.image = std::move(image);
    return result;
}

QImage resizeByRule(const QImage& picture, const QSize& originalSize, int width)
{
    const QSize target = resizedSize(originalSize, width);
    if (target.isEmpty() || picture.isNull())
        return {};
    if (picture.size() == target)
        return picture;
    return picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
        current = resizeByRule(current, decoded.originalSize, level.width);
        QString reason;
        if (!writeJpegCopy(current, derivedPath(folder, picture, level.suffix), sizes.quality, picture, &reason))
            return fail(reason);
    }
    return true;
}
