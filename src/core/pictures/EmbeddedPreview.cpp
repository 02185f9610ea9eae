#include "core/pictures/EmbeddedPreview.h"

#include "core/pictures/ExifOrientation.h"
#include "core/pictures/JpegDecoder.h"
#include "core/pictures/PictureFile.h"
#include "core/pictures/PictureTurns.h"

#include <exiv2/exiv2.hpp>

#include <cmath>
#include <exception>
#include <mutex>
#include <optional>

namespace {

// The markers before the picture data of a camera file take some tens of
// kilobytes; a file whose head is larger than this is not read for a preview.
constexpr qsizetype kMaxHead = 4 * 1024 * 1024;
constexpr qsizetype kReadPiece = 64 * 1024;
// Cutting bars off may cost the preview at most this share of its area;
// more means it shows another picture than the file.
constexpr double kLargestCut = 0.3;
// Shapes this close count as the same.
constexpr double kSameShape = 0.02;

enum class Walk { NeedMore, Done, Broken };

struct HeadInfo {
    qsizetype end = 0;   // bytes up to the start-of-scan marker
    QSize stored;        // the picture's size as stored (from the frame header)
};

int bigEndian16(const uchar* p)
{
    return (p[0] << 8) | p[1];
}

bool isFrameMarker(int marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the markers of the JPEG data up to the start of the picture data.
Walk walkHead(const QByteArray& bytes, HeadInfo* info)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    if (!JpegDecoder::looksLikeJpeg(data, size))
        return size < 3 ? Walk::NeedMore : Walk::Broken;
    qsizetype pos = 2;
    while (true) {
        if (pos + 4 > size)
            return Walk::NeedMore;
        if (data[pos] != 0xFF)
            return Walk::Broken;
        const int marker = data[pos + 1];
        if (marker == 0xFF) {   // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xDA) {
            info->end = pos;
            return info->stored.isEmpty() ? Walk::Broken : Walk::Done;
        }
        if (marker == 0xD9)
            return Walk::Broken;
        const int length = bigEndian16(data + pos + 2);
        if (length < 2)
            return Walk::Broken;
        if (isFrameMarker(marker)) {
            if (pos + 9 > size)
                return Walk::NeedMore;
            info->stored = QSize(bigEndian16(data + pos + 7), bigEndian16(data + pos + 5));
        }
        pos += 2 + length;
    }
}

// The head of the file: its markers up to the picture data.
std::optional<QByteArray> readHead(const QString& path)
{
    PictureFile file;
    QString error;
    if (!file.open(path, &error))
        return std::nullopt;
    QByteArray head;
    HeadInfo info;
    while (head.size() < kMaxHead) {
        const QByteArray piece = file.device().read(kReadPiece);
        if (piece.isEmpty())
            return std::nullopt;
        head += piece;
        switch (walkHead(head, &info)) {
        case Walk::Done: return head;
        case Walk::Broken: return std::nullopt;
        case Walk::NeedMore: break;
        }
    }
    return std::nullopt;
}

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

} // namespace

namespace EmbeddedPreview {

QImage read(const QString& path)
{
    try {
        const std::optional<QByteArray> head = readHead(path);
        return head ? fromHead(*head) : QImage();
    } catch (const std::exception&) {
        return {};   // no memory: no preview; the picture's own decode reports it
    }
}

QImage fromHead(const QByteArray& head)
{
    HeadInfo info;
    if (walkHead(head, &info) != Walk::Done)
        return {};
    const auto* data = reinterpret_cast<const uchar*>(head.constData());
    const int orientation = exifOrientationOfJpeg(data, info.end);
    const QSize upright = orientation >= 5 ? info.stored.transposed() : info.stored;
    try {
        // exiv2 reads the markers up to an end-of-picture marker.
        const QByteArray markers = head.left(info.end) + QByteArray("\xFF\xD9", 2);
        return toShape(decodeUpright(largestPreview(markers), orientation), upright);
    } catch (const std::exception&) {
        return {};   // exiv2 found the metadata damaged
    }
}

} // namespace EmbeddedPreview
