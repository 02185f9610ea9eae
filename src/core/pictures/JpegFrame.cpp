/*
 * Reads the markers of a sequential Huffman-coded JPEG into a JpegFrame through JpegByteSource,
 * which serves bytes from memory or from a file descriptor 64 KB at a time. JpegFrame::read walks
 * the markers from SOI to SOS. It hands DQT and DHT to readTables, SOF0 and SOF1 to
 * readFrameHeader, and SOS to readScanHeader, then returns with the source at the first
 * entropy-coded byte. Huffman tables become canonical maxCode/valueOffset arrays plus 11-bit
 * lookup tables whose entries already hold the bits to consume and the coefficient advance. Only
 * each quantisation table's first value is kept.
 */
#include "core/pictures/JpegFrame.h"

#include "core/pictures/PictureFile.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype kFilePiece = 64 * 1024;
constexpr int kLookBits = JpegHuffmanTable::kLookBits;
constexpr int kMarkerSof0 = 0xC0, kMarkerSof1 = 0xC1, kMarkerDht = 0xC4, kMarkerRst0 = JpegFrame::kMarkerRst0,
              kMarkerSoi = 0xD8, kMarkerEoi = 0xD9, kMarkerSos = 0xDA, kMarkerDqt = 0xDB,
              kMarkerDri = 0xDD, kMarkerApp0 = 0xE0, kMarkerApp14 = 0xEE;

// Parses a DQT or DHT segment, which may hold several tables back to back; a table id above 3, or
// a segment ending inside a table, gives false, and a later table of the same id overwrites an
// earlier one.
bool readTables(JpegFrame& frame, const std::vector<uchar>& segment, int marker)
{
    const uchar* p = segment.data();
    const uchar* const end = p + segment.size();
    if (marker == kMarkerDqt) {
        while (p < end) {
            // The first byte packs precision (0 for 8-bit entries, 1 for 16-bit) and table id;
            // e.g. 0x11 is 16-bit table 1, taking 128 bytes.
            const int precision = *p >> 4, table = *p & 15;
            const qsizetype length = precision ? 128 : 64;
            if (table > 3 || precision > 1 || end - p < 1 + length)
                return false;
            // Only the first entry in zig-zag order, the DC quantiser, is kept, read big-endian
            // for 16-bit tables.
            frame.dcQuant[size_t(table)] = precision ? qFromBigEndian<quint16>(p + 1) : p[1];
            frame.quantDefined[size_t(table)] = true;
            p += 1 + length;
        }
        return true;
    }
    while (p < end) {   // DHT
        // A class/id byte plus sixteen counts of codes per length 1-16; more than 256 symbols in
        // all would not fit the symbols array.
        if (end - p < 17)
            return false;
        const int tableClass = *p >> 4, table = *p & 15;
        const uchar* counts = p + 1;
        int total = 0;
        for (int i = 0; i < 16; ++i)
            total += counts[i];
        if (tableClass > 1 || table > 3 || total > 256 || end - p < 17 + total)
            return false;
        JpegHuffmanTable& target = tableClass ? frame.acTables[size_t(table)] : frame.dcTables[size_t(table)];
        if (!target.build(tableClass == 1, counts, p + 17, total))
            return false;
        p += 17 + total;
    }
    return true;
}

bool readFrameHeader(JpegFrame& frame, const std::vector<uchar>& s)
{
    if (s.size() < 6 || s[0] != 8)
        return false;
    // s[0] is the sample precision (only 8 passes), then height and width big-endian, then the
    // component count.
    frame.height = qFromBigEndian<quint16>(&s[1]);
    frame.width = qFromBigEndian<quint16>(&s[3]);
    const int count = s[5];
    if (frame.width == 0 || frame.height == 0 || (count != 1 && count != 3) || s.size() < size_t(6 + 3 * count))
        return false;
    // Each component takes 3 bytes: id, sampling factors h (high nibble) and v (low nibble),
    // quantisation table id; maxH and maxV end as the largest factors, e.g. 2 and 2 for 4:2:0.
    for (int i = 0; i < count; ++i) {
        JpegComponent c;
        c.id = s[size_t(6 + 3 * i)];
        c.h = s[size_t(7 + 3 * i)] >> 4;
        c.v = s[size_t(7 + 3 * i)] & 15;
        c.quantTable = s[size_t(8 + 3 * i)];
        if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || c.quantTable > 3)
            return false;
        frame.maxH = std::max(frame.maxH, c.h);
        frame.maxV = std::max(frame.maxV, c.v);
        frame.components.push_back(c);
    }
    return true;
}

bool readScanHeader(JpegFrame& frame, const std::vector<uchar>& s)
{
    if (frame.components.empty() || s.empty())
        return false;
    const int count = s[0];
    // The scan must carry every frame component in one interleaved scan; its length is the count
    // byte, two bytes per component and three spectral/approximation bytes, e.g. 10 for three
    // components.
    if (count != int(frame.components.size()) || s.size() != size_t(1 + 2 * count + 3))
        return false;
    for (int i = 0; i < count; ++i) {
        const int id = s[size_t(1 + 2 * i)];
        // Matching only components not yet in the scan refuses a scan that names one id twice.
        const auto found = std::find_if(frame.components.begin(), frame.components.end(),
                                        [id](const JpegComponent& c) { return c.id == id && !c.inScan; });
        if (found == frame.components.end())
            return false;
        found->inScan = true;
        found->dcTable = s[size_t(2 + 2 * i)] >> 4;
        found->acTable = s[size_t(2 + 2 * i)] & 15;
        if (found->dcTable > 3 || found->acTable > 3 || !frame.dcTables[size_t(found->dcTable)].defined
            || !frame.acTables[size_t(found->acTable)].defined || !frame.quantDefined[size_t(found->quantTable)])
            return false;
        frame.scanOrder.push_back(int(found - frame.components.begin()));
    }
    const uchar* tail = &s[size_t(1 + 2 * count)];
    return tail[0] == 0 && tail[1] == 63 && tail[2] == 0;   // all coefficients, no successive approximation
}

} // namespace

// Memory mode serves all bytes at once (m_end is the data size); file mode starts with an empty 64
// KB buffer, so the first fill() reads from offset 0.
JpegByteSource::JpegByteSource(const JpegDecoder::Source& source) : m_source(source)
{
    if (source.fd >= 0) {
        m_buffer.resize(kFilePiece);
        m_data = m_buffer.data();
    } else {
        m_data = source.data;
        m_end = qsizetype(source.size);
    }
}

bool JpegByteSource::fill()
{
    // In memory mode this fails once the bytes are used; in file mode it reads the next piece at
    // m_offset, never past source.size. E.g. with size 100000 the pieces are 65536 and 34464
    // bytes, then false.
    if (m_pos < m_end)
        return true;
    if (m_source.fd < 0)
        return false;
    const qint64 wanted = std::min<qint64>(kFilePiece, m_source.size - m_offset);
    if (wanted <= 0)
        return false;
    const qint64 got = PictureFile::readAt(m_source.fd, m_buffer.data(), wanted, m_offset);
    if (got <= 0)
        return false;
    m_offset += got;
    m_pos = 0;
    m_end = got;
    return true;
}

// Copies across piece boundaries; when it returns false, some bytes may already have been copied
// and consumed.
bool JpegByteSource::read(uchar* target, qsizetype count)
{
    while (count > 0) {
        if (!fill())
            return false;
        const qsizetype piece = std::min(count, available());
        std::memcpy(target, data(), size_t(piece));
        advance(piece);
        target += piece;
        count -= piece;
    }
    return true;
}

// Past the held bytes only m_offset moves (available() is then 0, so the next fill() reads from
// there); false when that lies beyond the file size or, in memory mode, beyond the data.
bool JpegByteSource::skip(qint64 count)
{
    const qsizetype here = std::min<qint64>(count, available());
    advance(here);
    count -= here;
    if (count == 0)
        return true;
    if (m_source.fd < 0)
        return false;
    m_offset += count;
    return m_offset <= m_source.size;
}

// Packs a lookup entry. DC: low byte the code length, high byte the difference size. AC: low byte
// the code plus extra bits, high byte the index advance: run+1, 16 for 0xF0, 64 for other
// zero-size symbols. E.g. symbol 0x23 with a 5-bit code gives 8 and 3.
quint16 JpegHuffmanTable::entryFor(bool ac, int codeLength, int symbol)
{
    if (!ac)
        return quint16(codeLength | (symbol << 8));
    const int run = symbol >> 4;
    const int size = symbol & 15;
    const int advance = size != 0 ? run + 1 : (run == 15 ? 16 : 64);
    return quint16((codeLength + size) | (advance << 8));
}

bool JpegHuffmanTable::build(bool isAc, const uchar counts[16], const uchar* values, int total)
{
    ac = isAc;
    // sizes lists each symbol's code length in order, with a 0 after the last as end mark.
    std::array<int, 257> sizes{};
    std::array<quint32, 256> codes{};
    int p = 0;
    for (int length = 1; length <= 16; ++length)
        for (int i = 0; i < counts[length - 1]; ++i)
            sizes[p++] = length;
    sizes[p] = 0;
    quint32 code = 0;
    int length = sizes[0];
    p = 0;
    // Canonical codes: consecutive within one length, shifted left a bit per length step. A code
    // reaching 1 << length means the counts claim more codes than that length holds.
    while (sizes[p] != 0) {
        while (sizes[p] == length)
            codes[p++] = code++;
        if (code >= (quint32(1) << length))
            return false;
        code <<= 1;
        ++length;
    }
    p = 0;
    // maxCode[l] is the largest code of length l (-1 when none) and valueOffset[l] turns such a
    // code into its symbol index; maxCode[17] is a sentinel above any 16-bit code.
    for (int l = 1; l <= 16; ++l) {
        if (counts[l - 1] == 0) {
            maxCode[l] = -1;
            continue;
        }
        valueOffset[l] = p - qint32(codes[p]);
        p += counts[l - 1];
        maxCode[l] = qint32(codes[p - 1]);
    }
    maxCode[17] = 0xFFFFF;
    std::copy(values, values + total, symbols.begin());
    fast.fill(0);
    for (int i = 0; i < total; ++i) {
        // DC differences of 8-bit samples take at most 11 bits, AC values 10.
        if (!ac && values[i] > 11)
            return false;
        if (ac && (values[i] & 15) > 10)
            return false;
        if (sizes[i] > kLookBits)
            continue;
        // A code of length n fills the 2^(11-n) slots whose top n bits are the code; e.g. 3-bit
        // code 101 fills slots 1280-1535. Longer codes leave their slots 0.
        const quint32 first = codes[i] << (kLookBits - sizes[i]);
        const quint16 entry = entryFor(ac, sizes[i], values[i]);
        for (quint32 j = 0; j < (quint32(1) << (kLookBits - sizes[i])); ++j)
            fast[first + j] = entry;
    }
    if (ac)
        buildPairs();
    defined = true;
    return true;
}

void JpegHuffmanTable::buildPairs()
{
    constexpr quint32 mask = (1u << kLookBits) - 1;
    for (quint32 i = 0; i <= mask; ++i) {
        const quint32 first = fast[i];
        quint32 both = first;
        const int taken = int(first & 0xFF);
        if (first != 0 && (first >> 8) < 64 && taken < kLookBits) {
            // The bits after the first symbol, the unknown ones zero: an
            // entry no longer than the known bits is decided by them.
            const quint32 second = fast[(i << taken) & mask];
            if (second != 0 && int(second & 0xFF) <= kLookBits - taken)
                both = (taken + (second & 0xFF)) | (((first >> 8) + (second >> 8)) << 8);
        }
        pairs[i] = first | (both << 16);
    }
}

// Tries lengths 12 to 16 on the top bits of next16; the first length whose maxCode covers the
// value gives the code. Lengths without codes have maxCode -1 and never match; the clamp keeps the
// index inside symbols.
quint16 JpegHuffmanTable::slowEntry(quint32 next16) const
{
    for (int length = kLookBits + 1; length <= 16; ++length) {
        const qint32 code = qint32(next16 >> (16 - length));
        if (code <= maxCode[length])
            return entryFor(ac, length, symbols[size_t(std::clamp(code + valueOffset[length], 0, 255))]);
    }
    return 0;
}

bool JpegFrame::read(JpegByteSource& in)
{
    // The data must open with FF D8.
    if (in.next() != 0xFF || in.next() != kMarkerSoi)
        return false;
    std::vector<uchar> segment;
    while (true) {
        if (in.next() != 0xFF)
            return false;
        int marker = 0;
        do
            marker = in.next();
        while (marker == 0xFF);
        // Before the scan there may be no second SOI, no EOI, no TEM and no restart marker; -1
        // means the data ended.
        if (marker < 0 || marker == kMarkerSoi || marker == kMarkerEoi || marker == 0x01
            || (marker >= kMarkerRst0 && marker < kMarkerRst0 + 8))
            return false;
        const int high = in.next(), low = in.next();
        // The length field counts its own two bytes.
        const int length = (high << 8 | low) - 2;
        if (high < 0 || low < 0 || length < 0)
            return false;
        const bool wanted = marker == kMarkerSof0 || marker == kMarkerSof1 || marker == kMarkerDht
                            || marker == kMarkerDqt || marker == kMarkerDri || marker == kMarkerSos
                            || marker == kMarkerApp0 || marker == kMarkerApp14;
        if (!wanted) {
            // Other frame types (progressive, lossless, arithmetic) are libjpeg's.
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC8)
                return false;
            if (marker == 0xDC)   // DNL: the height comes after the data
                return false;
            if (!in.skip(length))
                return false;
            continue;
        }
        segment.resize(size_t(length));
        if (!in.read(segment.data(), length))
            return false;
        switch (marker) {
        case kMarkerSof0:
        case kMarkerSof1:
            // A second frame header is refused.
            if (!components.empty() || !readFrameHeader(*this, segment))
                return false;
            break;
        case kMarkerDht:
        case kMarkerDqt:
            if (!readTables(*this, segment, marker))
                return false;
            break;
        case kMarkerDri:
            if (length < 2)
                return false;
            restartInterval = qFromBigEndian<quint16>(segment.data());
            break;
        case kMarkerApp0:
            // Five bytes are compared, so the identifier's terminating zero byte must match too.
            if (length >= 5 && std::memcmp(segment.data(), "JFIF", 5) == 0)
                jfif = true;
            break;
        case kMarkerApp14:
            // Byte 11 follows "Adobe", the two-byte version and two two-byte flag words: the
            // colour transform.
            if (length >= 12 && std::memcmp(segment.data(), "Adobe", 5) == 0)
                adobeTransform = segment[11];
            break;
        case kMarkerSos:
            // Returns at the scan header, leaving the source at the first byte of entropy-coded
            // data.
            return readScanHeader(*this, segment);
        }
    }
}

// Reads the ids of the first three components, so it applies to three-component frames.
bool JpegFrame::isYCbCr() const
{
    if (jfif)
        return true;
    if (adobeTransform >= 0)
        return adobeTransform != 0;
    const auto& c = components;
    return !(c[0].id == 'R' && c[1].id == 'G' && c[2].id == 'B');
}
