/*
 * Holds one picture and the text of the last failure, and edits the picture in place: loading
 * through PictureReader, cropping, resizing, turning, colour conversion and JPEG saving through
 * WholeFile. The methods that return bool set m_lastError on failure and clear it on success.
 * Resize, SetColorFormat, Rotate, GreyScale and BlackAndWhite do nothing on a null picture. The
 * colour conversions and the grey and black-and-white filters first flatten transparency onto
 * white through opaque().
 */
#include "ImageEdit.h"
#include "core/WholeFile.h"

#include "PictureReader.h"
#include "PictureTurns.h"

#include <QImageWriter>
#include <QPaintDevice>
#include <QPainter>
#include <QBuffer>
#include <QTransform>

#include <algorithm>
#include <cmath>

// Paints a picture that has an alpha channel over a white RGB32 canvas of the same size and
// resolution; a picture without alpha comes back as it is.
QImage ImageEdit::opaque(const QImage& picture)
{
    if (!picture.hasAlphaChannel())
        return picture;
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.setDotsPerMeterX(picture.dotsPerMeterX());
    flat.setDotsPerMeterY(picture.dotsPerMeterY());
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    painter.end();
    return flat;
}

namespace {

// The angle taken modulo 360 into [0, 360).
double normalisedDegrees(double degrees)
{
    // fmod keeps the sign of the angle, so -90 gives -90, which becomes 270.
    const double turn = std::fmod(degrees, 360.0);
    return turn < 0 ? turn + 360.0 : turn;
}

// The size for a scale that keeps the picture's aspect within width x height.
// A size the caller already computed from the aspect (within a pixel) is
// taken as it is, so that the width asked for is the width given.
QSize aspectSize(const QSize& picture, int width, int height)
{
    // For 1000 x 125 asked at 100 x 13, the height for the width is 12.5, within a pixel, so 100 x
    // 13 is kept; at 100 x 5, 12.5 is too tall, so the width for the height gives 40 x 5.
    const double heightForWidth = double(picture.height()) * width / picture.width();
    if (std::abs(heightForWidth - height) <= 1.0)
        return QSize(width, height);
    if (heightForWidth <= height)
        return QSize(width, std::max(1, int(std::lround(heightForWidth))));
    const double widthForHeight = double(picture.width()) * height / picture.height();
    return QSize(std::max(1, int(std::lround(widthForHeight))), height);
}

} // namespace

bool ImageEdit::CanLoad(const QString& path) const
{
    return PictureReader::canRead(path);
}

bool ImageEdit::LoadFromFile(const QString& path)
{
    return LoadFromFile(path, QSize());
}

bool ImageEdit::LoadFromFile(const QString& path, const QSize& maxSize)
{
    QString error;
    // On failure the held picture stays as it was; only the error changes.
    QImage picture = PictureReader::read(path, &error, maxSize);
    if (picture.isNull()) {
        m_lastError = error;
        return false;
    }
    m_picture = std::move(picture);
    m_lastError.clear();
    return true;
}

QImage ImageEdit::readPicture(const QString& path, QString* error, const QSize& maxSize)
{
    return PictureReader::read(path, error, maxSize);
}

void ImageEdit::SetPicture(const QImage& picture)
{
    m_picture = picture;
    m_lastError.clear();
}

bool ImageEdit::SaveToFile(const QString& path, int format, std::optional<unsigned> permissions)
{
    if (format != Jpeg) {
        m_lastError = QStringLiteral("Unsupported file format %1").arg(format);
        return false;
    }
    if (m_picture.isNull()) {
        m_lastError = QStringLiteral("There is no picture to save");
        return false;
    }
    // The picture is encoded in memory first, so an encoding failure writes nothing to path.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(m_jpegQuality);
    if (!writer.write(m_picture)) {
        m_lastError = writer.errorString();
        return false;
    }
    // Without permissions the new-file permissions are used.
    if (!WholeFile::writeCopy(path, bytes, permissions.value_or(WholeFile::newFilePermissions()), &m_lastError))
        return false;
    m_lastError.clear();
    return true;
}

void ImageEdit::setJpegQuality(int quality)
{
    // A quality of 0 becomes 1, and 150 becomes 100.
    m_jpegQuality = std::clamp(quality, 1, 100);
}

bool ImageEdit::Crop(int left, int top, int right, int bottom)
{
    // The corners may come in any order; right and bottom are exclusive. Left 10, right 2, top 0,
    // bottom 5 gives x 2 to 9 and y 0 to 4, an 8 x 5 area. Equal left and right give an empty
    // rectangle and a failure.
    const QRect wanted = QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                               QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
    const QRect kept = wanted.intersected(m_picture.rect());
    if (kept.isEmpty()) {
        m_lastError = QStringLiteral("The crop rectangle holds no part of the picture");
        return false;
    }
    // A crop covering the whole picture leaves it untouched, with no copy made.
    if (kept != m_picture.rect())
        m_picture = m_picture.copy(kept);
    m_lastError.clear();
    return true;
}

void ImageEdit::Resize(int width, int height, bool keepAspect)
{
    if (m_picture.isNull() || width <= 0 || height <= 0)
        return;
    const QSize size = keepAspect ? aspectSize(m_picture.size(), width, height) : QSize(width, height);
    if (size != m_picture.size())
        m_picture = m_picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void ImageEdit::SetColorFormat(int bitsPerPixel, int dither, bool reduce)
{
    Q_UNUSED(reduce);
    if (m_picture.isNull())
        return;
    // The dither choice only matters for the 1-bit and 8-bit conversions.
    const Qt::ImageConversionFlags flags = dither != 0 ? Qt::DiffuseDither : Qt::ThresholdDither;
    switch (bitsPerPixel) {
    case 1:
        m_picture = opaque(m_picture).convertToFormat(QImage::Format_Mono, flags | Qt::MonoOnly);
        break;
    case 8:
        m_picture = opaque(m_picture).convertToFormat(QImage::Format_Indexed8, flags);
        break;
    case 32:
        m_picture = opaque(m_picture).convertToFormat(QImage::Format_RGB32);
        break;
    // Any other depth, 24 included, gives 24-bit RGB888.
    default:
        m_picture = opaque(m_picture).convertToFormat(QImage::Format_RGB888);
        break;
    }
}

void ImageEdit::Rotate(double degrees)
{
    if (m_picture.isNull() || !std::isfinite(degrees))
        return;
    const double turn = normalisedDegrees(degrees);
    const double quarters = turn / 90.0;
    // Whole quarter turns are made exactly: -90 becomes 270, which is 3 quarters. A null result
    // keeps the picture.
    if (quarters == std::floor(quarters)) {
        QImage turned = PictureTurns::turned(m_picture, int(quarters));
        if (!turned.isNull())
            m_picture = std::move(turned);
        return;
    }
    // Any other angle: the turned picture on a white canvas just large enough to hold it.
    QTransform rotation;
    rotation.rotate(turn);
    const QRectF bounds = rotation.mapRect(QRectF(m_picture.rect()));
    // The small subtraction stops a float error from adding a pixel to a whole-number bound; 100 x
    // 50 at 45 degrees gives about 106.07, so 107 on each side.
    const QSize canvasSize(int(std::ceil(bounds.width() - 1e-6)), int(std::ceil(bounds.height() - 1e-6)));
    QImage canvas(canvasSize, QImage::Format_RGB32);
    // A canvas that cannot be allocated leaves the picture unturned.
    if (canvas.isNull())
        return;
    canvas.setDotsPerMeterX(m_picture.dotsPerMeterX());
    canvas.setDotsPerMeterY(m_picture.dotsPerMeterY());
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    // Moving the origin to the canvas centre and drawing the picture centred on it keeps the
    // turned picture in the middle, with white corners.
    painter.translate(canvasSize.width() / 2.0, canvasSize.height() / 2.0);
    painter.rotate(turn);
    painter.drawImage(QPointF(-m_picture.width() / 2.0, -m_picture.height() / 2.0), m_picture);
    painter.end();
    m_picture = std::move(canvas);
}

void ImageEdit::GreyScale()
{
    if (!m_picture.isNull())
        m_picture = opaque(m_picture).convertToFormat(QImage::Format_Grayscale8);
}

void ImageEdit::BlackAndWhite()
{
    // Error diffusion keeps the tones of a photograph in black and white dots.
    if (!m_picture.isNull())
        m_picture = opaque(m_picture).convertToFormat(QImage::Format_Mono, Qt::DiffuseDither | Qt::MonoOnly);
}

void ImageEdit::setOutputSettings(int position, int stretchMode, bool keepAspect)
{
    m_outputPosition = position;
    m_outputStretch = stretchMode;
    m_outputKeepAspect = keepAspect;
}

QRect ImageEdit::FitRectangle(const QRect& box, const QSize& picture, bool keepAspect, int position,
                              int stretchMode)
{
    Q_UNUSED(position);
    Q_UNUSED(stretchMode);
    if (!keepAspect || picture.isEmpty() || box.isEmpty())
        return box;
    // With the aspect kept, the picture is scaled to the largest size that fits the box and
    // centred in it: a 400 x 100 picture in a 200 x 100 box becomes 200 x 50 at y + 25.
    const QSize size = picture.scaled(box.size(), Qt::KeepAspectRatio);
    return QRect(box.x() + (box.width() - size.width()) / 2, box.y() + (box.height() - size.height()) / 2,
                 size.width(), size.height());
}

QPoint ImageEdit::TwipsToDevice(const QPaintDevice& device, const QPoint& twips)
{
    // At 96 dpi, 1440 twips give 96 pixels and 720 give 48.
    constexpr double kTwipsPerInch = 1440.0;
    return QPoint(int(std::lround(twips.x() * device.logicalDpiX() / kTwipsPerInch)),
                  int(std::lround(twips.y() * device.logicalDpiY() / kTwipsPerInch)));
}

void ImageEdit::DrawToDC(QPainter& painter, const QRect& destination, const QRect& source) const
{
    if (m_picture.isNull() || destination.isEmpty())
        return;
    // Parts of the source outside the picture are left out of the destination
    // in proportion, so the scale stays the one the caller chose.
    const QRect part = source.isValid() ? source : m_picture.rect();
    // Saving and restoring keeps the smoothing hint from reaching the caller's later drawing.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(destination, m_picture, part);
    painter.restore();
}
