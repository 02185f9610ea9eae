#include "core/pictures/JpegDcDecoder.h"

#include "core/pictures/JpegFrame.h"
#include "core/pictures/PictureMemory.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

// After the markers (JpegFrame), the decoder walks the Huffman-coded data
// with a 64-bit bit buffer over bytes whose stuffing (0xFF 0x00) has already
// been taken out, a few hundred kilobytes at a time. Every block's DC
// difference is decoded; every AC symbol is looked up and stepped over
// together with its extra bits in one move, two at once where both are short.

namespace {

// Unstuffed scan bytes held at a time.
constexpr qsizetype kHeld = 256 * 1024;
// More than one MCU can take: 10 blocks of a DC difference of at most 27
// bits and at most 63 AC symbols of at most 26. Decoding goes on only while
// this much is held (or the segment ends), and as many zero bytes follow the
// held ones, so the bit buffer never reads outside them, whatever the data says.
constexpr qsizetype kMcuMargin = 4096;
constexpr int kLookBits = JpegHuffmanTable::kLookBits;
constexpr int kMaxBlocksInMcu = 10;
constexpr int kMarkerRst0 = JpegFrame::kMarkerRst0;

// The Huffman-coded bytes of one restart interval (or of the whole scan),
// unstuffed, and a bit buffer over them.
class EntropyData {
public:
    explicit EntropyData(JpegByteSource& in) : m_in(in), m_bytes(size_t(kHeld + kMcuMargin + 16)) {}

    // Starts on the bytes after the scan header or a restart marker.
    void startSegment()
    {
        m_held = 0;
        m_ended = false;
        m_marker = -1;
        fill();
        restartBits(0, 0);
    }

    // Before each MCU: holds enough bytes for one.
    void ensure()
    {
        if (m_ended || m_held - consumedBits() / 8 >= kMcuMargin)
            return;
        const qsizetype bit = consumedBits();
        const qsizetype byte = bit / 8;
        std::memmove(m_bytes.data(), m_bytes.data() + byte, size_t(m_held - byte));
        m_held -= byte;
        fill();
        restartBits(0, int(bit % 8));
    }

    // True when the decode has read past the segment's data.
    bool overran() const { return consumedBits() > m_held * 8; }

    // Steps over what is left of the segment; the marker that ends it, -1
    // when the data ended without one.
    int finishSegment()
    {
        while (!m_ended) {
            m_held = 0;
            fill();
        }
        return m_marker;
    }

    void refill()
    {
        m_bits |= qFromBigEndian<quint64>(m_next) >> m_count;
        m_next += (63 - m_count) >> 3;
        m_count |= 56;
    }
    quint32 peek(int count) const { return quint32(m_bits >> (64 - count)); }
    void drop(int count)
    {
        m_bits <<= count;
        m_count -= count;
    }

private:
    qsizetype consumedBits() const { return (m_next - m_bytes.data()) * 8 - m_count; }

    void restartBits(qsizetype byte, int bit)
    {
        m_next = m_bytes.data() + byte;
        m_bits = 0;
        m_count = 0;
        refill();
        drop(bit);
    }

    // Appends unstuffed bytes up to kHeld or the segment's end.
    void fill()
    {
        while (m_held < kHeld && !m_ended) {
            if (!m_in.fill()) {
                m_ended = true;
                break;
            }
            const uchar* start = m_in.data();
            const qsizetype count = std::min(m_in.available(), kHeld - m_held);
            const auto* mark = static_cast<const uchar*>(std::memchr(start, 0xFF, size_t(count)));
            const qsizetype plain = mark ? mark - start : count;
            std::memcpy(m_bytes.data() + m_held, start, size_t(plain));
            m_held += plain;
            m_in.advance(plain);
            if (!mark)
                continue;
            m_in.advance(1);
            int next = 0;
            do
                next = m_in.next();
            while (next == 0xFF);
            if (next == 0) {
                m_bytes[size_t(m_held++)] = 0xFF;
                continue;
            }
            m_ended = true;
            m_marker = next;
        }
        std::memset(m_bytes.data() + m_held, 0, size_t(kMcuMargin + 16));
    }

    JpegByteSource& m_in;
    std::vector<uchar> m_bytes;
    qsizetype m_held = 0;
    bool m_ended = false;
    int m_marker = -1;
    const uchar* m_next = nullptr;
    quint64 m_bits = 0;
    int m_count = 0;
};

// Decodes one block's DC value and steps over its AC symbols.
bool decodeBlock(EntropyData& data, const JpegHuffmanTable& dc, const JpegHuffmanTable& ac, int& prediction)
{
    data.refill();
    quint32 entry = dc.fast[data.peek(kLookBits)];
    if (entry == 0 && (entry = dc.slowEntry(data.peek(16))) == 0)
        return false;
    data.drop(int(entry & 0xFF));
    const int size = int(entry >> 8);
    if (size != 0) {
        int difference = int(data.peek(size));
        data.drop(size);
        if (difference < (1 << (size - 1)))
            difference -= (1 << size) - 1;
        prediction += difference;
    }
    // A refill leaves at least 56 bits and a lookup takes at most 26 (one
    // AC symbol with 10 extra bits; tables with longer ones are refused):
    // two lookups per refill.
    int k = 1;
    while (true) {
        data.refill();
        for (int lookup = 0; lookup < 2; ++lookup) {
            entry = ac.pairs[data.peek(kLookBits)];
            if (entry == 0) {
                entry = ac.slowEntry(data.peek(16));
                if (entry == 0)
                    return false;
                entry |= entry << 16;
            }
            if (k + int((entry >> 8) & 0xFF) >= 64) {   // the first symbol ends the block
                data.drop(int(entry & 0xFF));
                return true;
            }
            data.drop(int((entry >> 16) & 0xFF));
            k += int(entry >> 24);
            if (k >= 64)
                return true;
        }
    }
}

// The block's mean as libjpeg's 1 x 1 inverse DCT gives it.
uchar blockMean(int dc, int quant)
{
    const int value = ((int(qint16(dc)) * quant + 4) >> 3) + 128;
    return uchar(std::clamp(value, 0, 255));
}

JpegDcDecoder::Outcome decodeScan(JpegByteSource& in, JpegFrame& frame, const JpegDecoder::CancelCheck& cancelled)
{
    const bool interleaved = frame.components.size() > 1;
    int mcusWide = 0, mcusHigh = 0;
    if (interleaved) {
        mcusWide = (frame.width + 8 * frame.maxH - 1) / (8 * frame.maxH);
        mcusHigh = (frame.height + 8 * frame.maxV - 1) / (8 * frame.maxV);
    }
    int blocksInMcu = 0;
    for (JpegComponent& c : frame.components) {
        if (frame.maxH % c.h != 0 || frame.maxV % c.v != 0)
            return JpegDcDecoder::Outcome::NotHandled;
        if (interleaved) {
            c.blocksWide = mcusWide * c.h;
            c.blocksHigh = mcusHigh * c.v;
            blocksInMcu += c.h * c.v;
        } else {
            // One component alone: an MCU is one block of the component's own size.
            const int wide = (frame.width * c.h + frame.maxH - 1) / frame.maxH;
            const int high = (frame.height * c.v + frame.maxV - 1) / frame.maxV;
            c.blocksWide = mcusWide = (wide + 7) / 8;
            c.blocksHigh = mcusHigh = (high + 7) / 8;
            c.h = c.v = frame.maxH = frame.maxV = 1;
            blocksInMcu = 1;
        }
        c.plane.resize(size_t(c.blocksWide) * size_t(c.blocksHigh));
    }
    if (blocksInMcu > kMaxBlocksInMcu)
        return JpegDcDecoder::Outcome::NotHandled;

    EntropyData data(in);
    data.startSegment();
    std::array<int, 3> predictions{};
    int toRestart = frame.restartInterval;
    int nextRestart = 0;
    for (int my = 0; my < mcusHigh; ++my) {
        if (cancelled && cancelled())
            return JpegDcDecoder::Outcome::Cancelled;
        for (int mx = 0; mx < mcusWide; ++mx) {
            if (frame.restartInterval > 0) {
                if (toRestart == 0) {
                    if (data.finishSegment() != kMarkerRst0 + nextRestart)
                        return JpegDcDecoder::Outcome::NotHandled;
                    nextRestart = (nextRestart + 1) % 8;
                    data.startSegment();
                    predictions.fill(0);
                    toRestart = frame.restartInterval;
                }
                --toRestart;
            }
            data.ensure();
            for (size_t i = 0; i < frame.scanOrder.size(); ++i) {
                JpegComponent& c = frame.components[size_t(frame.scanOrder[i])];
                const JpegHuffmanTable& dc = frame.dcTables[size_t(c.dcTable)];
                const JpegHuffmanTable& ac = frame.acTables[size_t(c.acTable)];
                const int quant = frame.dcQuant[size_t(c.quantTable)];
                for (int by = 0; by < c.v; ++by) {
                    uchar* row = c.plane.data() + size_t(my * c.v + by) * size_t(c.blocksWide) + size_t(mx * c.h);
                    for (int bx = 0; bx < c.h; ++bx) {
                        if (!decodeBlock(data, dc, ac, predictions[i]))
                            return JpegDcDecoder::Outcome::NotHandled;
                        row[bx] = blockMean(predictions[i], quant);
                    }
                }
            }
            if (data.overran())
                return JpegDcDecoder::Outcome::NotHandled;
        }
    }
    // A file that ends with its data, without even an end marker, is
    // libjpeg's to report as truncated.
    return data.finishSegment() < 0 ? JpegDcDecoder::Outcome::NotHandled : JpegDcDecoder::Outcome::Decoded;
}

// libjpeg's YCbCr to RGB conversion, in 16-bit fixed point.
struct ColourTables {
    std::array<int, 256> crToR{}, cbToB{}, crToG{}, cbToG{};
    ColourTables()
    {
        constexpr int kBits = 16;
        constexpr auto fixed = [](double x) { return int(x * (1 << kBits) + 0.5); };
        constexpr int half = 1 << (kBits - 1);
        for (int i = 0; i < 256; ++i) {
            const int x = i - 128;
            crToR[size_t(i)] = (fixed(1.40200) * x + half) >> kBits;
            cbToB[size_t(i)] = (fixed(1.77200) * x + half) >> kBits;
            crToG[size_t(i)] = -fixed(0.71414) * x;
            cbToG[size_t(i)] = -fixed(0.34414) * x + half;
        }
    }
};

QImage toPicture(const JpegFrame& frame)
{
    const int width = (frame.width + 7) / 8;
    const int height = (frame.height + 7) / 8;
    QImage picture = PictureMemory::allocate(width, height, QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    // Which block of each component covers each output column.
    std::array<std::vector<int>, 3> columns;
    for (size_t c = 0; c < frame.components.size(); ++c) {
        columns[c].resize(size_t(width));
        for (int x = 0; x < width; ++x)
            columns[c][size_t(x)] = x * frame.components[c].h / frame.maxH;
    }
    const auto rowOf = [&frame](size_t c, int y) {
        const JpegComponent& component = frame.components[c];
        return component.plane.data() + size_t(y * component.v / frame.maxV) * size_t(component.blocksWide);
    };
    const auto clamp = [](int value) { return quint32(std::clamp(value, 0, 255)); };
    const bool yCbCr = frame.components.size() == 3 && frame.isYCbCr();
    static const ColourTables tables;
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<quint32*>(picture.scanLine(y));
        if (frame.components.size() == 1) {
            const uchar* grey = rowOf(0, y);
            for (int x = 0; x < width; ++x)
                out[x] = 0xFF000000u | (quint32(grey[x]) * 0x010101u);
            continue;
        }
        const uchar* rows[3] = {rowOf(0, y), rowOf(1, y), rowOf(2, y)};
        for (int x = 0; x < width; ++x) {
            const int a = rows[0][columns[0][size_t(x)]];
            const int b = rows[1][columns[1][size_t(x)]];
            const int c = rows[2][columns[2][size_t(x)]];
            if (!yCbCr) {
                out[x] = 0xFF000000u | quint32(a) << 16 | quint32(b) << 8 | quint32(c);
                continue;
            }
            const quint32 red = clamp(a + tables.crToR[size_t(c)]);
            const quint32 green = clamp(a + ((tables.cbToG[size_t(b)] + tables.crToG[size_t(c)]) >> 16));
            const quint32 blue = clamp(a + tables.cbToB[size_t(b)]);
            out[x] = 0xFF000000u | red << 16 | green << 8 | blue;
        }
    }
    return picture;
}

} // namespace

namespace JpegDcDecoder {

Outcome decode(const JpegDecoder::Source& source, QImage* picture, const JpegDecoder::CancelCheck& cancelled)
{
    if (source.fd < 0 && !source.data)
        return Outcome::NotHandled;
    JpegByteSource in(source);
    JpegFrame frame;
    if (!frame.read(in))
        return Outcome::NotHandled;
    const Outcome outcome = decodeScan(in, frame, cancelled);
    if (outcome != Outcome::Decoded)
        return outcome;
    QImage decoded = toPicture(frame);
    if (decoded.isNull())
        return Outcome::NotHandled;
    *picture = std::move(decoded);
    return Outcome::Decoded;
}

} // namespace JpegDcDecoder
