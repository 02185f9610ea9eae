#include "core/pictures/JpegHead.h"

#include "core/pictures/JpegDecoder.h"
#include "core/pictures/PictureFile.h"

#include <QtEndian>

namespace {

// The markers before the picture data of a camera file take some tens of
// kilobytes; a file whose head is larger than this is not read.
constexpr qsizetype kMaxHead = 4 * 1024 * 1024;
constexpr qsizetype kReadPiece = 64 * 1024;

enum class Walk { NeedMore, Done, Broken };

// Start of frame: C0..CF but for C4 (Huffman tables), C8 (reserved) and CC
// (arithmetic conditioning).
bool isFrameMarker(int marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the markers of the JPEG data up to the start of the picture data,
// filling head (all but its bytes).
Walk walk(const QByteArray& bytes, JpegHead* head, qsizetype* end)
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
            *end = pos;
            return head->stored.isEmpty() ? Walk::Broken : Walk::Done;
        }
        if (marker == 0xD9)
            return Walk::Broken;
        const int length = qFromBigEndian<quint16>(data + pos + 2);
        if (length < 2)
            return Walk::Broken;
        if (isFrameMarker(marker)) {
            if (pos + 9 > size)
                return Walk::NeedMore;
            head->stored = QSize(qFromBigEndian<quint16>(data + pos + 7), qFromBigEndian<quint16>(data + pos + 5));
            head->progressive = (marker & 0x03) == 0x02;   // C2, C6, CA, CE
        }
        pos += 2 + length;
    }
}

} // namespace

std::optional<JpegHead> JpegHead::parse(const QByteArray& bytes)
{
    JpegHead head;
    qsizetype end = 0;
    if (walk(bytes, &head, &end) != Walk::Done)
        return std::nullopt;
    head.bytes = bytes.left(end);
    return head;
}

std::optional<JpegHead> JpegHead::read(const QString& path)
{
    PictureFile file;
    QString error;
    if (!file.open(path, &error))
        return std::nullopt;
    QByteArray bytes;
    while (bytes.size() < kMaxHead) {
        const QByteArray piece = file.device().read(kReadPiece);
        if (piece.isEmpty())
            return std::nullopt;
        bytes += piece;
        JpegHead head;
        qsizetype end = 0;
        switch (walk(bytes, &head, &end)) {
        case Walk::Done:
            head.bytes = bytes.left(end);
            return head;
        case Walk::Broken:
            return std::nullopt;
        case Walk::NeedMore:
            break;
        }
    }
    return std::nullopt;
}
