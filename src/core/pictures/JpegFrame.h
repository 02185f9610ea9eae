#pragma once

#include "core/pictures/JpegDecoder.h"

#include <array>
#include <vector>

// The markers of a sequential Huffman-coded JPEG up to its scan: the frame,
// the scan's components, their quantisation and Huffman tables, the restart
// interval, read from the file's own bytes for JpegDcDecoder.

// The compressed bytes, from memory or read from a file 64 KB at a time:
// the eighth-size decoder's input, and libjpeg's when it reads a file.
class JpegByteSource {
public:
    explicit JpegByteSource(const JpegDecoder::Source& source);

    const uchar* data() const { return m_data + m_pos; }
    qsizetype available() const { return m_end - m_pos; }
    void advance(qsizetype count) { m_pos += count; }

    // Reads the next piece once the held bytes are used; false at the end.
    bool fill();
    // The next byte; -1 at the end.
    int next() { return fill() ? m_data[m_pos++] : -1; }
    bool read(uchar* target, qsizetype count);
    bool skip(qint64 count);

private:
    JpegDecoder::Source m_source;
    std::vector<uchar> m_buffer;
    const uchar* m_data = nullptr;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
    qint64 m_offset = 0;   // the file's next byte to read
};

// A Huffman table, as libjpeg derives it, with lookup tables indexed by the
// next kLookBits bits of the data. An entry of 0 means a longer code, for
// slowEntry().
//   fast, DC table: low byte the code's bits, high byte the size of the
//     difference that follows;
//   fast, AC table: low byte the bits of the code and its extra bits, high
//     byte how far the coefficient index moves (64 ends the block);
//   pairs (AC): the low half the fast entry, the high half the same for two
//     symbols together where both lie in the bits looked up (else the
//     first's again, as when the first ends the block).
struct JpegHuffmanTable {
    static constexpr int kLookBits = 11;

    std::array<quint16, 1 << kLookBits> fast{};
    std::array<quint32, 1 << kLookBits> pairs{};
    std::array<qint32, 18> maxCode{};
    std::array<qint32, 17> valueOffset{};
    std::array<uchar, 256> symbols{};
    bool ac = false;
    bool defined = false;

    // From a DHT segment's counts per code length and symbols; false for a
    // table libjpeg would refuse, or one of sizes 8-bit samples never have.
    bool build(bool isAc, const uchar counts[16], const uchar* values, int total);
    // The fast entry of a code longer than kLookBits, from the next 16 bits;
    // 0 for bits that are no code.
    quint16 slowEntry(quint32 next16) const;

private:
    static quint16 entryFor(bool ac, int codeLength, int symbol);
    void buildPairs();
};

struct JpegComponent {
    int id = 0;
    int h = 1, v = 1;
    int quantTable = 0;
    int dcTable = 0, acTable = 0;
    bool inScan = false;
    int blocksWide = 0, blocksHigh = 0;
    std::vector<uchar> plane;   // one pixel per block, filled by the decoder
};

struct JpegFrame {
    static constexpr int kMarkerRst0 = 0xD0;

    int width = 0, height = 0;
    std::vector<JpegComponent> components;
    std::vector<int> scanOrder;   // indexes into components, as the scan codes them
    std::array<int, 4> dcQuant{};
    std::array<bool, 4> quantDefined{};
    std::array<JpegHuffmanTable, 4> dcTables, acTables;
    int restartInterval = 0;
    bool jfif = false;
    int adobeTransform = -1;
    int maxH = 1, maxV = 1;

    // Reads the markers up to and with the start of the scan. False for
    // anything but 8-bit sequential Huffman data of one or three components
    // in one scan.
    bool read(JpegByteSource& in);
    // Three components are YCbCr unless the file says RGB, as libjpeg decides it.
    bool isYCbCr() const;
};
