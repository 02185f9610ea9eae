#include "JpegDecoder.h"

#include "JpegDcDecoder.h"
#include "JpegFrame.h"
#include "PictureMemory.h"
#include "PictureTurns.h"

#include <algorithm>
#include <csetjmp>
#include <optional>
#include <cstdio>
#include <utility>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace {

// QImage::Format_RGB32 holds 0xffRRGGBB words; the alpha forms make libjpeg
// set the fourth byte to 0xff, as that format requires.
constexpr J_COLOR_SPACE kRgb32ColorSpace = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
// Rows decoded at a time before a portrait picture's strip is turned into place.
constexpr int kStripRows = 16;
// DCT scaling gives sizes of n/8 of the picture.
constexpr int kScaleDenominator = 8;

QString stoppedText()
{
    return QStringLiteral("The decode was stopped");
}

// The size libjpeg gives a picture of `size` at numerator / 8 (each side
// rounded up).
QSize scaledBy(const QSize& size, int numerator)
{
    const auto side = [numerator](int length) {
        return int((qint64(length) * numerator + kScaleDenominator - 1) / kScaleDenominator);
    };
    return QSize(side(size.width()), side(size.height()));
}

struct FileSource;

// What the libjpeg callbacks reach through the decompress object. libjpeg
// reports fatal errors by calling error_exit, which must not return: it
// jumps back to the decode with longjmp. Only plain C objects live in the
// frames it jumps over.
struct Session {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    const JpegDecoder::CancelCheck* cancelled = nullptr;
    FileSource* file = nullptr;   // for data read from a file
    bool stopped = false;      // cancelled() said so
    bool truncated = false;    // the data ended before the picture did
    char message[JMSG_LENGTH_MAX] = {};
};

Session& sessionOf(j_common_ptr info)
{
    return *static_cast<Session*>(info->client_data);
}

[[noreturn]] void onError(j_common_ptr info)
{
    Session& session = sessionOf(info);
    (*info->err->format_message)(info, session.message);
    std::longjmp(session.jump, 1);
}

void onMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;   // trace messages
    Session& session = sessionOf(info);
    ++info->err->num_warnings;
    // The rest of a picture whose data ends early would be grey: such a file
    // is reported instead of shown. Other warnings (stray bytes between
    // markers and the like) leave a complete picture, as other viewers show it.
    if (info->err->msg_code == JWRN_JPEG_EOF) {
        session.truncated = true;
        (*info->err->format_message)(info, session.message);
    }
}

void onProgress(j_common_ptr info)
{
    Session& session = sessionOf(info);
    if (session.cancelled && *session.cancelled && (*session.cancelled)()) {
        session.stopped = true;
        std::longjmp(session.jump, 1);
    }
}

// Compressed data read from a file as the decoder asks for it, a piece at
// a time (a small buffer that stays in the processor's cache, as djpeg reads).
struct FileSource {
    explicit FileSource(const JpegDecoder::Source& data)
    {
        if (data.fd >= 0)
            bytes.emplace(data);
    }

    jpeg_source_mgr manager{};
    std::optional<JpegByteSource> bytes;   // none for data in memory
    static constexpr JOCTET kEndOfPicture[2] = {0xFF, JPEG_EOI};
};

FileSource& fileSourceOf(j_decompress_ptr info)
{
    return *sessionOf(reinterpret_cast<j_common_ptr>(info)).file;
}

void sourceStarts(j_decompress_ptr) {}
void sourceEnds(j_decompress_ptr) {}

boolean fillFromFile(j_decompress_ptr info)
{
    FileSource& source = fileSourceOf(info);
    // libjpeg asks when it has used the whole piece.
    source.bytes->advance(source.bytes->available());
    if (!source.bytes->fill()) {
        // The data ends (or cannot be read) before the picture does: an
        // end marker ends it, and the warning has the picture reported.
        WARNMS(info, JWRN_JPEG_EOF);
        source.manager.next_input_byte = FileSource::kEndOfPicture;
        source.manager.bytes_in_buffer = sizeof FileSource::kEndOfPicture;
        return TRUE;
    }
    source.manager.next_input_byte = source.bytes->data();
    source.manager.bytes_in_buffer = size_t(source.bytes->available());
    return TRUE;
}

void skipInFile(j_decompress_ptr info, long bytes)
{
    if (bytes <= 0)
        return;
    FileSource& source = fileSourceOf(info);
    if (size_t(bytes) <= source.manager.bytes_in_buffer) {
        source.manager.next_input_byte += bytes;
        source.manager.bytes_in_buffer -= size_t(bytes);
        return;
    }
    // Large metadata blocks are stepped over without being read, from where
    // libjpeg is in the piece (nowhere in it once it reads the end marker
    // given at the end of the data).
    const qsizetype used = source.bytes->available() - qsizetype(source.manager.bytes_in_buffer);
    source.bytes->advance(std::max<qsizetype>(0, used));
    source.bytes->skip(bytes);
    source.manager.bytes_in_buffer = 0;
}

void prepare(Session& session, const JpegDecoder::Source& data, FileSource& file)
{
    session.info.err = jpeg_std_error(&session.errors);
    session.errors.error_exit = onError;
    session.errors.emit_message = onMessage;
    session.info.client_data = &session;
    jpeg_create_decompress(&session.info);
    if (data.fd < 0) {
        jpeg_mem_src(&session.info, data.data, static_cast<unsigned long>(data.size));
        return;
    }
    session.file = &file;
    file.manager.init_source = sourceStarts;
    file.manager.fill_input_buffer = fillFromFile;
    file.manager.skip_input_data = skipInFile;
    file.manager.resync_to_restart = jpeg_resync_to_restart;
    file.manager.term_source = sourceEnds;
    session.info.src = &file.manager;
}

// Reads the header; false (with session.message) when libjpeg cannot.
bool readHeaderInto(Session& session, const JpegDecoder::Source& data, FileSource& file)
{
    if (setjmp(session.jump)) {
        jpeg_destroy_decompress(&session.info);
        return false;
    }
    prepare(session, data, file);
    jpeg_read_header(&session.info, TRUE);
    jpeg_destroy_decompress(&session.info);
    return true;
}

// Where the stored rows and columns of a picture land in its upright form.
class Placement {
public:
    Placement(int orientation, QImage& target) : m_orientation(orientation), m_target(target) {}

    bool transposes() const { return m_orientation >= 5 && m_orientation <= 8; }
    bool mirrorsRows() const { return m_orientation == 2 || m_orientation == 3; }
    // The target row of stored row y, for orientations that keep rows rows.
    int targetRow(int y) const
    {
        return m_orientation == 3 || m_orientation == 4 ? m_target.height() - 1 - y : y;
    }

    // Moves a strip of stored rows y0 .. y0 + count - 1 (width pixels each)
    // into the columns of a transposed target.
    void placeStrip(const quint32* strip, int width, int y0, int count) const
    {
        const int storedHeight = m_target.width();
        const bool rowFromLeft = m_orientation == 5 || m_orientation == 6;      // stored x -> target row x
        const bool columnFromTop = m_orientation == 5 || m_orientation == 8;    // stored y -> target column y
        const qsizetype stride = m_target.bytesPerLine() / 4;
        auto* pixels = reinterpret_cast<quint32*>(m_target.bits());
        for (int x = 0; x < width; ++x) {
            quint32* line = pixels + qsizetype(rowFromLeft ? x : width - 1 - x) * stride;
            if (columnFromTop) {
                quint32* out = line + y0;
                for (int r = 0; r < count; ++r)
                    out[r] = strip[qsizetype(r) * width + x];
            } else {
                quint32* out = line + (storedHeight - 1 - y0);
                for (int r = 0; r < count; ++r)
                    out[-r] = strip[qsizetype(r) * width + x];
            }
        }
    }

private:
    int m_orientation;
    QImage& m_target;
};

// Decodes the picture into target (already of the upright output size).
// False when libjpeg gave up or the decode was cancelled (see session).
bool decodeInto(Session& session, const JpegDecoder::Source& data, FileSource& file, int scaleNumerator,
                const Placement& placement, QImage& target, quint32* strip)
{
    if (setjmp(session.jump)) {
        jpeg_destroy_decompress(&session.info);
        return false;
    }
    prepare(session, data, file);
    jpeg_decompress_struct& info = session.info;
    session.progress.progress_monitor = onProgress;
    info.progress = &session.progress;
    jpeg_read_header(&info, TRUE);
    info.out_color_space = kRgb32ColorSpace;
    info.scale_num = static_cast<unsigned int>(scaleNumerator);
    info.scale_denom = kScaleDenominator;
    jpeg_start_decompress(&info);

    const int width = int(info.output_width);
    const int height = int(info.output_height);
    const QSize expected = placement.transposes() ? QSize(height, width) : QSize(width, height);
    if (target.size() != expected) {
        std::snprintf(session.message, sizeof session.message, "The decoder gave %d x %d pixels", width, height);
        jpeg_destroy_decompress(&info);
        return false;
    }

    JSAMPROW rows[kStripRows];
    while (int(info.output_scanline) < height) {
        const int y0 = int(info.output_scanline);
        const int wanted = std::min(kStripRows, height - y0);
        for (int r = 0; r < wanted; ++r) {
            rows[r] = placement.transposes()
                          ? reinterpret_cast<JSAMPROW>(strip + qsizetype(r) * width)
                          : target.scanLine(placement.targetRow(y0 + r));
        }
        int done = 0;
        while (done < wanted)
            done += int(jpeg_read_scanlines(&info, rows + done, JDIMENSION(wanted - done)));
        if (placement.transposes()) {
            placement.placeStrip(strip, width, y0, done);
        } else if (placement.mirrorsRows()) {
            for (int r = 0; r < done; ++r) {
                auto* row = reinterpret_cast<quint32*>(rows[r]);
                std::reverse(row, row + width);
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

bool JpegDecoder::looksLikeJpeg(const uchar* data, qsizetype size)
{
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool JpegDecoder::readHeader(const uchar* data, qsizetype size)
{
    return readHeaderOf(Source{data, size, -1});
}

bool JpegDecoder::readHeader(int fd, qint64 size)
{
    return readHeaderOf(Source{nullptr, size, fd});
}

bool JpegDecoder::readHeaderOf(const Source& source)
{
    m_size = QSize();
    m_source = Source();
    Session session;
    FileSource file(source);
    if (!readHeaderInto(session, source, file)) {
        m_error = QString::fromLocal8Bit(session.message);
        return false;
    }
    m_source = source;
    m_size = QSize(int(session.info.image_width), int(session.info.image_height));
    return true;
}

QSize JpegDecoder::scaledSize(const QSize& minimum) const
{
    if (!minimum.isValid() || m_size.isEmpty())
        return m_size;
    for (int numerator = 1; numerator < kScaleDenominator; ++numerator) {
        const QSize candidate = scaledBy(m_size, numerator);
        if (candidate.width() >= minimum.width() && candidate.height() >= minimum.height())
            return candidate;
    }
    return m_size;
}

JpegDecoder::Outcome JpegDecoder::decode(const QSize& scaledSize, int exifOrientation, QImage* picture,
                                         const CancelCheck& cancelled)
{
    if ((!m_source.data && m_source.fd < 0) || scaledSize.isEmpty() || m_size.isEmpty()) {
        m_error = QStringLiteral("No JPEG header has been read");
        return Outcome::Refused;
    }
    int numerator = kScaleDenominator;
    while (numerator > 1 && scaledBy(m_size, numerator - 1).width() >= scaledSize.width()
           && scaledBy(m_size, numerator - 1).height() >= scaledSize.height())
        --numerator;

    const int orientation = exifOrientation >= 1 && exifOrientation <= 8 ? exifOrientation : 1;
    if (numerator == 1) {
        // An eighth is one pixel per block: the blocks' DC values alone give it.
        QImage reduced;
        switch (JpegDcDecoder::decode(m_source, &reduced, cancelled)) {
        case JpegDcDecoder::Outcome::Decoded:
            if (reduced.size() == scaledSize) {
                reduced = PictureTurns::upright(std::move(reduced), orientation);
                if (!reduced.isNull()) {
                    m_error.clear();
                    *picture = std::move(reduced);
                    return Outcome::Decoded;
                }
            }
            break;
        case JpegDcDecoder::Outcome::Cancelled:
            m_error = stoppedText();
            return Outcome::Cancelled;
        case JpegDcDecoder::Outcome::NotHandled:
            break;
        }
    }
    const bool transposes = orientation >= 5;
    const QSize outputSize = transposes ? scaledSize.transposed() : scaledSize;
    QImage target = PictureMemory::allocate(outputSize.width(), outputSize.height(), QImage::Format_RGB32);
    if (target.isNull()) {
        m_error = QStringLiteral("Not enough memory for a picture of %1 x %2 pixels")
                      .arg(outputSize.width())
                      .arg(outputSize.height());
        return Outcome::Failed;
    }
    // Rows of a portrait picture wait here until they are turned into place.
    std::vector<quint32> strip(transposes ? size_t(scaledSize.width()) * kStripRows : 0);

    FileSource file(m_source);

    Session session;
    session.cancelled = &cancelled;
    const Placement placement(orientation, target);
    if (!decodeInto(session, m_source, file, numerator, placement, target, strip.data())) {
        if (session.stopped) {
            m_error = stoppedText();
            return Outcome::Cancelled;
        }
        m_error = QString::fromLocal8Bit(session.message);
        return Outcome::Refused;
    }
    if (session.truncated) {
        m_error = QString::fromLocal8Bit(session.message);
        return Outcome::Failed;
    }
    m_error.clear();
    *picture = std::move(target);
    return Outcome::Decoded;
}
