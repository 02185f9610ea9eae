/*
 * Finds the Exif orientation of JPEG data in two stages. exifOrientationOfJpeg walks the marker
 * segments after the start-of-image marker until it meets an APP1 segment that begins with the
 * Exif header. orientationOfTiff then reads the TIFF structure inside that segment: its byte
 * order, the magic 42, the first directory and that directory's 12-byte entries. TiffReader holds
 * the bounds and byte order for those reads. Anything malformed or missing gives 1, upright.
 */
#include "ExifOrientation.h"

#include <cstring>

namespace {

constexpr int kUpright = 1;
constexpr quint16 kOrientationTag = 0x0112;
constexpr quint16 kTypeShort = 3;

// A bounds-checked view of the TIFF structure inside an Exif block.
class TiffReader {
public:
    TiffReader(const uchar* data, qsizetype size, bool bigEndian)
        : m_data(data), m_size(size), m_bigEndian(bigEndian) {}

    // Written as offset <= m_size - length so that the sum cannot overflow; with a size of 20,
    // offset 8 and length 12 pass, offset 9 fails.
    bool has(qsizetype offset, qsizetype length) const
    {
        return offset >= 0 && length >= 0 && offset <= m_size - length;
    }
    // No bounds check here: callers check with has() first.
    quint16 u16(qsizetype offset) const
    {
        const uchar* p = m_data + offset;
        return m_bigEndian ? quint16(p[0] << 8 | p[1]) : quint16(p[1] << 8 | p[0]);
    }
    quint32 u32(qsizetype offset) const
    {
        return m_bigEndian ? quint32(u16(offset)) << 16 | u16(offset + 2)
                           : quint32(u16(offset + 2)) << 16 | u16(offset);
    }

private:
    const uchar* m_data;
    qsizetype m_size;
    bool m_bigEndian;
};

// data starts at the TIFF header, just after the Exif header; every offset in the structure counts
// from here.
int orientationOfTiff(const uchar* data, qsizetype size)
{
    if (size < 8)
        return kUpright;
    bool bigEndian;
    if (data[0] == 'M' && data[1] == 'M')
        bigEndian = true;
    else if (data[0] == 'I' && data[1] == 'I')
        bigEndian = false;
    else
        return kUpright;
    const TiffReader tiff(data, size, bigEndian);
    if (tiff.u16(2) != 42)
        return kUpright;
    const qsizetype directory = tiff.u32(4);
    if (!tiff.has(directory, 2))
        return kUpright;
    const int entries = tiff.u16(directory);
    for (int i = 0; i < entries; ++i) {
        // Each entry follows the 2-byte count and holds a tag, type, count and value; a directory
        // at 8 puts entry 3 at 8 + 2 + 36 = 46.
        const qsizetype entry = directory + 2 + qsizetype(i) * 12;
        // A count larger than the bytes present ends the search at the last whole entry.
        if (!tiff.has(entry, 12))
            break;
        if (tiff.u16(entry) != kOrientationTag)
            continue;
        // Only a SHORT with a count of at least 1 is taken; its value is in the first two bytes of
        // the value field.
        if (tiff.u16(entry + 2) != kTypeShort || tiff.u32(entry + 4) < 1)
            return kUpright;
        const int value = tiff.u16(entry + 8);
        return value >= 1 && value <= 8 ? value : kUpright;
    }
    return kUpright;
}

} // namespace

int exifOrientationOfJpeg(const uchar* data, qsizetype size)
{
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return kUpright;
    qsizetype pos = 2;
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF)
            return kUpright;
        const uchar marker = data[pos + 1];
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        // Start of scan or end of picture: no Exif block before the picture data.
        if (marker == 0xDA || marker == 0xD9)
            return kUpright;
        // The segment length is big-endian and counts its own two bytes but not the marker.
        const qsizetype length = qsizetype(data[pos + 2]) << 8 | data[pos + 3];
        if (length < 2 || pos + 2 + length > size)
            return kUpright;
        static constexpr char kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
        if (marker == 0xE1 && length >= 2 + 6
            && std::memcmp(data + pos + 4, kExifHeader, sizeof kExifHeader) == 0)
            return orientationOfTiff(data + pos + 10, length - 8);
        pos += 2 + length;
    }
    return kUpright;
}
