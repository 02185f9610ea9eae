/*
 * Turns raw scanner frames into a QImage. addFrame checks the depth and the line size, counts
 * whole lines, then hands grey and RGB frames to addSinglePass, which builds the whole picture.
 * Red, green and blue frames go to addChannel, which fills one byte of each RGB888 pixel of a
 * picture shared across the three passes. Every sample is read through sampleAt, which scales 1-
 * and 16-bit samples to 8 bits. m_image carries the page from one call to the next.
 */
#include "intake/ScanImageBuilder.h"

#include <cstdlib>
#include <cstring>

namespace {

// The sample at position index of a line, scaled to 8 bits.
inline uchar sampleAt(const uchar* line, int index, int depth)
{
    // For 1 bit, index 10 is bit 0x80 >> 2 of byte 1, so 255 or 0. For 16 bits, 0xABCD gives 0xAB,
    // and memcpy reads the value without needing alignment.
    switch (depth) {
    case 1:
        return (line[index >> 3] & (0x80 >> (index & 7))) ? 255 : 0;
    case 16: {
        quint16 value;
        std::memcpy(&value, line + 2 * index, sizeof value);
        return uchar(value >> 8);
    }
    default:
        return line[index];
    }
}

bool depthSupported(int depth)
{
    return depth == 1 || depth == 8 || depth == 16;
}

// Bytes a line needs at least for its samples.
qint64 neededBytesPerLine(const ScanFrameFormat& format, int samplesPerPixel)
{
    // Rounded up to whole bytes: 100 grey 1-bit pixels need 13 bytes, and 100 RGB 16-bit pixels
    // need 600 bytes.
    const qint64 bits = qint64(format.pixelsPerLine) * samplesPerPixel * format.depth;
    return (bits + 7) / 8;
}

} // namespace

bool ScanImageBuilder::addFrame(const ScanFrameFormat& format, ScanBuffer data, QString* error)
{
    const bool rgb = format.channels == ScanFrameFormat::Channels::Rgb;
    const int samples = rgb ? 3 : 1;
    // A line shorter than its samples would make the reads below run past it, so the frame is
    // refused first.
    if (!depthSupported(format.depth) || format.pixelsPerLine <= 0
        || format.bytesPerLine < neededBytesPerLine(format, samples)) {
        *error = QStringLiteral("The scanner sent a picture format this program cannot read "
                                "(%1 bits a sample, %2 pixels in %3 bytes a line).")
                     .arg(format.depth)
                     .arg(format.pixelsPerLine)
                     .arg(format.bytesPerLine);
        return false;
    }
    // Only whole lines count. With 1000 bytes and 300 bytes a line there are 3 lines, and the last
    // 100 bytes are dropped; a known line count of 5 is cut to 3 as well.
    const qint64 available = data.size() / format.bytesPerLine;
    const int lines = int(format.lines < 0 ? available : std::min<qint64>(format.lines, available));
    if (lines <= 0) {
        *error = QStringLiteral("The scanner sent no picture lines.");
        return false;
    }
    switch (format.channels) {
    case ScanFrameFormat::Channels::Gray:
    case ScanFrameFormat::Channels::Rgb:
        return addSinglePass(format, std::move(data), lines);
    case ScanFrameFormat::Channels::Red:
        return addChannel(format, data, lines, 0, error);
    case ScanFrameFormat::Channels::Green:
        return addChannel(format, data, lines, 1, error);
    case ScanFrameFormat::Channels::Blue:
        return addChannel(format, data, lines, 2, error);
    }
    // Reached only for a channel value the switch does not name.
    return false;
}

bool ScanImageBuilder::addSinglePass(const ScanFrameFormat& format, ScanBuffer data, int lines)
{
    const bool rgb = format.channels == ScanFrameFormat::Channels::Rgb;
    const QImage::Format imageFormat = rgb ? QImage::Format_RGB888 : QImage::Format_Grayscale8;
    const int width = format.pixelsPerLine;
    if (format.depth == 8) {
        // The scanner's lines are the picture's lines: the picture takes
        // over the data, which it frees when its last copy goes.
        uchar* bytes = data.release();
        m_image = QImage(bytes, width, lines, format.bytesPerLine, imageFormat, [](void* block) { std::free(block); },
                         bytes);
        return true;
    }
    const uchar* source = data.data();
    // Other depths are converted into a new picture, line by line.
    m_image = QImage(width, lines, imageFormat);
    for (int y = 0; y < lines; ++y) {
        const uchar* line = source + qint64(y) * format.bytesPerLine;
        uchar* target = m_image.scanLine(y);
        if (rgb) {
            // For RGB the index runs over all three samples of each pixel, which lie next to each
            // other in the line.
            for (int i = 0; i < width * 3; ++i)
                target[i] = sampleAt(line, i, format.depth);
        } else {
            // A grey bit of 1 is black.
            for (int x = 0; x < width; ++x) {
                const uchar value = sampleAt(line, x, format.depth);
                // A set grey bit reads as 255 and is stored as 0, black.
                target[x] = format.depth == 1 ? uchar(255 - value) : value;
            }
        }
    }
    return true;
}

bool ScanImageBuilder::addChannel(const ScanFrameFormat& format, const ScanBuffer& data, int lines, int channel,
                                  QString* error)
{
    const int width = format.pixelsPerLine;
    // A pass that finds no RGB picture, such as the first pass or one after a grey frame, starts a
    // black picture. Later passes must have the same size.
    if (m_image.isNull() || m_image.format() != QImage::Format_RGB888) {
        m_image = QImage(width, lines, QImage::Format_RGB888);
        m_image.fill(Qt::black);
    } else if (m_image.width() != width || m_image.height() != lines) {
        *error = QStringLiteral("The colour passes of the scanner differ in size.");
        return false;
    }
    const uchar* source = data.data();
    for (int y = 0; y < lines; ++y) {
        const uchar* line = source + qint64(y) * format.bytesPerLine;
        // Offsetting by the channel makes target[3 * x] the red, green or blue byte of pixel x.
        uchar* target = m_image.scanLine(y) + channel;
        for (int x = 0; x < width; ++x)
            target[3 * x] = sampleAt(line, x, format.depth);
    }
    return true;
}
