#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Decodes JPEG data with libjpeg-turbo's TurboJPEG interface straight into
// RGB32 pictures, optionally reduced by DCT scaling (1/2, 1/4, 1/8, ...).
// The picture is given as stored, without its EXIF orientation applied.
class JpegDecoder {
public:
    enum class Outcome {
        Decoded,
        Refused, // data this decoder does not handle (CMYK, broken headers, ...)
        Failed,  // a JPEG that cannot be shown: truncated data, no memory
    };

    JpegDecoder();
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // True when the bytes start like a JPEG file.
    static bool looksLikeJpeg(const uchar* data, qsizetype size);

    // Reads the header of the data, which must stay valid until decode().
    bool readHeader(const uchar* data, qsizetype size);
    QSize size() const { return m_size; }
    // The smallest size that DCT scaling gives which still covers the minimum
    // (the full size when none is smaller).
    QSize scaledSize(const QSize& minimum) const;

    // Decodes the data read by readHeader() at a size given by scaledSize().
    Outcome decode(const QSize& scaledSize, QImage* picture);

    const QString& errorString() const { return m_error; }

private:
    void* m_handle = nullptr;
    const uchar* m_data = nullptr;
    qsizetype m_dataSize = 0;
    QSize m_size;
    QString m_error;
};
