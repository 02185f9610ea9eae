#include "core/pictures/EmbeddedPreview.h"

#include "core/pictures/ExifOrientation.h"
#include "core/pictures/JpegDecoder.h"
#include "core/pictures/JpegHead.h"
#include "core/pictures/PictureTurns.h"

#include <exiv2/exiv2.hpp>

#include <cmath>
#include <exception>
#include <mutex>

namespace {

// Cutting bars off may cost the preview at most this share of its area;
// more means it shows another picture than the file.
constexpr double kLargestCut = 0.3;
// Shapes this close count as the same.
constexpr double kSameShape = 0.02;

// exiv2 parses XMP through a library that must be set up once before
// threads use it.
void initialiseExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] { Exiv2::XmpParser::initialize(); });
}

// The bytes of the largest embedded preview, or empty.
QByteArray largestPreview(const QByteArray& head)
{
    initialiseExiv2();
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(head.constData()),
                                           long(head.size()));
    if (!image.get())
        return {};
    image->readMetadata();
    const Exiv2::PreviewManager previews(*image);
    const Exiv2::PreviewPropertiesList list = previews.getPreviewProperties();
    const Exiv2::PreviewProperties* best = nullptr;
    for (const Exiv2::PreviewProperties& properties : list) {
        if (!best || qint64(properties.width_) * properties.height_ > qint64(best->width_) * best->height_
            || (properties.width_ == best->width_ && properties.height_ == best->height_
                && properties.size_ > best->size_))
            best = &properties;
    }
    if (!best)
        return {};
    const Exiv2::PreviewImage preview = previews.getPreviewImage(*best);
    return QByteArray(reinterpret_cast<const char*>(preview.pData()), int(preview.size()));
}

// The preview decoded and turned as the picture is.
QImage decodeUpright(const QByteArray& bytes, int orientation)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    if (JpegDecoder::looksLikeJpeg(data, bytes.size())) {
        JpegDecoder decoder;
        QImage picture;
        if (decoder.readHeader(data, bytes.size())
            && decoder.decode(decoder.size(), orientation, &picture) == JpegDecoder::Outcome::Decoded)
            return picture;
        return {};
    }
    return PictureTurns::upright(QImage::fromData(bytes), orientation);
}

// The preview cut to the shape of the picture (both upright); null when that
// would cut too much.
QImage toShape(const QImage& preview, const QSize& picture)
{
    if (preview.isNull() || picture.isEmpty())
        return {};
    const double shape = double(picture.width()) / picture.height();
    const double previewShape = double(preview.width()) / preview.height();
    if (std::abs(previewShape / shape - 1.0) <= kSameShape)
        return preview;
    QSize kept = preview.size();
    if (previewShape > shape)
        kept.setWidth(qMax(1, int(std::lround(preview.height() * shape))));
    else
        kept.setHeight(qMax(1, int(std::lround(preview.width() / shape))));
    const double share = double(kept.width()) * kept.height() / (double(preview.width()) * preview.height());
    if (share < 1.0 - kLargestCut)
        return {};
    return preview.copy((preview.width() - kept.width()) / 2, (preview.height() - kept.height()) / 2,
                        kept.width(), kept.height());
}

// The preview of the file whose head this is.
QImage previewOf(const JpegHead& head)
{
    const auto* data = reinterpret_cast<const uchar*>(head.bytes.constData());
    const int orientation = exifOrientationOfJpeg(data, head.bytes.size());
    const QSize upright = orientation >= 5 ? head.stored.transposed() : head.stored;
    try {
        // exiv2 reads the markers up to an end-of-picture marker.
        const QByteArray markers = head.bytes + QByteArray("\xFF\xD9", 2);
        return toShape(decodeUpright(largestPreview(markers), orientation), upright);
    } catch (const std::exception&) {
        return {};   // damaged metadata, or no memory: no preview; the picture's own decode reports it
    }
}

} // namespace

namespace EmbeddedPreview {

QImage read(const QString& path)
{
    try {
        const std::optional<JpegHead> head = JpegHead::read(path);
        return head ? previewOf(*head) : QImage();
    } catch (const std::exception&) {
        return {};   // no memory for the head
    }
}

} // namespace EmbeddedPreview
