#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

// Decodes JPEG data with libjpeg(-turbo) straight into RGB32 pictures,
// optionally reduced by DCT scaling (1/2, 1/4, 1/8, ...) and turned upright
// as the file's EXIF orientation says while the rows come out of the
// decoder: a portrait picture never needs a second full-size copy.
// A decode can be stopped part-way (the picture is no longer wanted).
class JpegDecoder {
public:
    enum class Outcome {
        Decoded,
        Refused,   // data this decoder does not handle (CMYK, broken headers, ...)
        Failed,    // a JPEG that cannot be shown: truncated data, no memory
        Cancelled, // stopped because `cancelled` said so
    };
    // Asked now and then while decoding; true stops the decode.
    using CancelCheck = std::function<bool()>;

    // True when the bytes start like a JPEG file.
    static bool looksLikeJpeg(const uchar* data, qsizetype size);

    // Reads the header of the data, which must stay valid until decode().
    bool readHeader(const uchar* data, qsizetype size);
    // Reads the header of the file open at descriptor fd, whose first `size`
    // bytes are read (from its start, in pieces, as the decoder asks for
    // them); the file must stay open until decode().
    bool readHeader(int fd, qint64 size);
    // The size as stored (before the EXIF orientation).
    QSize size() const { return m_size; }
    // The smallest stored size that DCT scaling gives which still covers the
    // minimum (the full size when none is smaller).
    QSize scaledSize(const QSize& minimum) const;

    // Decodes the data read by readHeader() at a stored size given by
    // scaledSize(), into a picture held as EXIF orientation 1-8 says (other
    // values: as stored). Portrait orientations (5-8) give the size transposed.
    Outcome decode(const QSize& scaledSize, int exifOrientation, QImage* picture,
                   const CancelCheck& cancelled = {});

    const QString& errorString() const { return m_error; }

    // Where the compressed data comes from: bytes in memory or a file.
    struct Source {
        const uchar* data = nullptr;
        qint64 size = 0;
        int fd = -1;
    };

private:
    bool readHeaderOf(const Source& source);

    Source m_source;
    QSize m_size;
    QString m_error;
};
