#pragma once

// JPEG files laid out as a camera writes them: 4:2:2 chroma at a high
// quality, and right after the start of the file an EXIF block (APP1) with
// the camera's make and model, the orientation, and in its second directory
// (IFD1) a 160 x 120 JPEG thumbnail of the picture as stored.

#include <QByteArray>
#include <QImage>

#include <turbojpeg.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace bench {

// The JPEG data of a picture (RGB32), without any marker besides the JFIF
// header TurboJPEG writes; empty on failure.
inline QByteArray encodeJpeg(const QImage& picture, int quality, int subsampling)
{
    const std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitCompress(), tjDestroy);
    if (!handle)
        return {};
    const QImage rgb32 = picture.convertToFormat(QImage::Format_RGB32);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    const int result = tjCompress2(handle.get(), rgb32.constBits(), rgb32.width(), int(rgb32.bytesPerLine()),
                                   rgb32.height(), TJPF_BGRX, &data, &size, subsampling, quality, 0);
    QByteArray jpeg = result == 0 ? QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)) : QByteArray();
    tjFree(data);
    return jpeg;
}

// A TIFF image file directory (little-endian) for an EXIF block. Values of
// more than four bytes go to a data area right after the directory.
class TiffDirectory {
public:
    enum Type : std::uint16_t { Ascii = 2, Short = 3, Long = 4, Rational = 5 };

    void addShort(std::uint16_t tag, std::uint16_t value) { add(tag, Short, 1, le(value, 2)); }
    void addLong(std::uint16_t tag, std::uint32_t value) { add(tag, Long, 1, le(value, 4)); }
    void addAscii(std::uint16_t tag, const QByteArray& text)
    {
        add(tag, Ascii, std::uint32_t(text.size() + 1), text + '\0');
    }
    void addRational(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator)
    {
        add(tag, Rational, 1, le(numerator, 4) + le(denominator, 4));
    }

    // Bytes the directory and its data area take.
    std::uint32_t size() const
    {
        std::uint32_t total = 2 + 12 * std::uint32_t(m_entries.size()) + 4;
        for (const Entry& entry : m_entries)
            total += entry.value.size() > 4 ? std::uint32_t(entry.value.size() + entry.value.size() % 2) : 0;
        return total;
    }

    // The directory as placed at `offset` of the TIFF data, followed by its
    // data area; `next` is the offset of the following directory (0: none).
    // Entries must have been added in ascending tag order.
    QByteArray bytes(std::uint32_t offset, std::uint32_t next) const
    {
        QByteArray directory = le(std::uint32_t(m_entries.size()), 2);
        QByteArray data;
        std::uint32_t dataOffset = offset + 2 + 12 * std::uint32_t(m_entries.size()) + 4;
        for (const Entry& entry : m_entries) {
            directory += le(entry.tag, 2) + le(entry.type, 2) + le(entry.count, 4);
            if (entry.value.size() <= 4) {
                directory += entry.value.leftJustified(4, '\0');
            } else {
                directory += le(dataOffset + std::uint32_t(data.size()), 4);
                data += entry.value;
                if (entry.value.size() % 2)
                    data += '\0';
            }
        }
        return directory + le(next, 4) + data;
    }

private:
    struct Entry {
        std::uint16_t tag;
        std::uint16_t type;
        std::uint32_t count;
        QByteArray value;
    };

    static QByteArray le(std::uint32_t value, int bytes)
    {
        QByteArray out(bytes, '\0');
        for (int i = 0; i < bytes; ++i)
            out[i] = char((value >> (8 * i)) & 0xFF);
        return out;
    }
    void add(std::uint16_t tag, std::uint16_t type, std::uint32_t count, const QByteArray& value)
    {
        m_entries.push_back({tag, type, count, value});
    }

    std::vector<Entry> m_entries;
};

// The APP1 segment (marker included) of a camera's EXIF block: IFD0 with
// make, model, orientation and the EXIF directory's offset; the EXIF
// directory with the picture's size; IFD1 with the JPEG thumbnail.
inline QByteArray exifSegment(const QSize& stored, int orientation, const QByteArray& thumbnail)
{
    constexpr std::uint32_t kHeader = 8;   // "II", 42, offset of IFD0
    const auto ifd0 = [&](std::uint32_t exifOffset) {
        TiffDirectory directory;
        directory.addAscii(0x010F, "Lumivo Bench");     // Make
        directory.addAscii(0x0110, "Synthetic 24MP");   // Model
        directory.addShort(0x0112, std::uint16_t(orientation));
        directory.addRational(0x011A, 300, 1);          // XResolution
        directory.addRational(0x011B, 300, 1);          // YResolution
        directory.addShort(0x0128, 2);                  // ResolutionUnit: inch
        directory.addLong(0x8769, exifOffset);          // ExifIFDPointer
        return directory;
    };
    TiffDirectory exif;
    exif.addAscii(0x9003, "2024:06:01 12:00:00");     // DateTimeOriginal
    exif.addLong(0xA002, std::uint32_t(stored.width()));
    exif.addLong(0xA003, std::uint32_t(stored.height()));
    const auto ifd1 = [&](std::uint32_t thumbnailOffset) {
        TiffDirectory directory;
        directory.addShort(0x0103, 6);                  // Compression: JPEG
        directory.addRational(0x011A, 72, 1);
        directory.addRational(0x011B, 72, 1);
        directory.addShort(0x0128, 2);
        directory.addLong(0x0201, thumbnailOffset);     // JPEGInterchangeFormat
        directory.addLong(0x0202, std::uint32_t(thumbnail.size()));
        return directory;
    };

    // A directory's size does not depend on the offsets it holds.
    const std::uint32_t exifOffset = kHeader + ifd0(0).size();
    const std::uint32_t ifd1Offset = exifOffset + exif.size();
    const std::uint32_t thumbnailOffset = ifd1Offset + ifd1(0).size();
    const QByteArray tiff = QByteArray("II*\0\x08\0\0\0", 8) + ifd0(exifOffset).bytes(kHeader, ifd1Offset)
                            + exif.bytes(exifOffset, 0) + ifd1(thumbnailOffset).bytes(ifd1Offset, 0) + thumbnail;
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(payload.size()) + 2;
    return QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + payload;
}

// A camera-like JPEG file of the picture as stored, with the EXIF
// orientation given (1: as stored, 6: turn a quarter clockwise to show);
// empty on failure.
inline QByteArray cameraJpeg(const QImage& stored, int orientation)
{
    const QImage small = stored.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QByteArray thumbnail = encodeJpeg(small, 85, TJSAMP_422);
    const QByteArray main = encodeJpeg(stored, 92, TJSAMP_422);
    if (thumbnail.isEmpty() || main.isEmpty())
        return {};
    // A camera's file starts with the EXIF block; the JFIF header goes.
    qsizetype rest = 2;
    if (main.mid(2, 2) == "\xFF\xE0")
        rest = 4 + ((uchar(main[4]) << 8) | uchar(main[5]));
    return main.left(2) + exifSegment(stored.size(), orientation, thumbnail) + main.mid(rest);
}

} // namespace bench
