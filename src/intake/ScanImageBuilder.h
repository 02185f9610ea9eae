#pragma once

#include "intake/ScanBuffer.h"

#include <QImage>
#include <QString>

// How a scanner sends one frame of a page: which colour channels, how many
// bits a sample, and the size of the lines.
struct ScanFrameFormat {
    enum class Channels { Gray, Rgb, Red, Green, Blue };
    Channels channels = Channels::Gray;
    int depth = 8;           // bits per sample: 1, 8 or 16
    int pixelsPerLine = 0;
    int bytesPerLine = 0;
    int lines = -1;          // -1: not known before the frame ends (hand scanners)
    bool lastFrame = true;

    // Bytes of the whole frame; -1 while the number of lines is not known.
    qint64 frameBytes() const { return lines < 0 ? -1 : qint64(bytesPerLine) * lines; }
};

// Turns the frames of a scanned page into a picture. A one-pass page is one
// grey or RGB frame; a three-pass page is a red, a green and a blue frame of
// the same size. Samples of 16 bits arrive in the machine's byte order and
// are shown with their upper 8 bits; a grey bit of 1 is black, a colour bit
// of 1 is full intensity; the leftmost pixel of a byte is its top bit.
class ScanImageBuilder {
public:
    // Adds a frame. Gives false with *error when the data does not fit its
    // format; a trailing part line is dropped. Grey and RGB frames of 8 bits
    // become the picture without a copy: the picture keeps the data.
    bool addFrame(const ScanFrameFormat& format, ScanBuffer data, QString* error);
    // The page so far; null before the first frame.
    const QImage& image() const { return m_image; }

private:
    bool addSinglePass(const ScanFrameFormat& format, ScanBuffer data, int lines);
    bool addChannel(const ScanFrameFormat& format, const ScanBuffer& data, int lines, int channel,
                    QString* error);

    QImage m_image;
};
