/*
 * Builds the pictures and byte streams that tests feed to the program. It covers Qt JPEG encoding,
 * hand-built Exif and padding segments, an exiv2 round trip that adds an Exif thumbnail, PNG
 * chunks with their CRC, synthetic pictures and pixel comparisons. The splicing functions keep the
 * input's first two bytes as the start marker and insert their segments right after them.
 */
#include "support/TestPictures.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cstdlib>

namespace TestPictures {

QByteArray jpegBytes(const QImage& picture, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(picture);
    return bytes;
}

QByteArray withOrientation(const QByteArray& jpeg, int orientation)
{
    QByteArray tiff("MM\x00\x2a\x00\x00\x00\x08", 8); // big-endian, first directory at 8
    tiff += QByteArray("\x00\x01", 2);                // one entry
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8); // orientation, SHORT, count 1
    tiff += char(0);
    // The SHORT value fills the first two of the four value bytes, high byte zero, so only
    // orientations up to 255 are kept; the other two bytes are padding.
    tiff += char(orientation);
    tiff += QByteArray(2, '\0');
    tiff += QByteArray(4, '\0'); // no next directory
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    // The segment length counts its own two bytes but not the marker: the body here is 32 bytes,
    // giving 34.
    const int length = int(body.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    return jpeg.left(2) + segment + body + jpeg.mid(2);
}

QByteArray withThumbnail(const QByteArray& jpeg, const QImage& thumbnail, int orientation)
{
    // exiv2 works on an in-memory copy of the bytes; writeMetadata rewrites that copy, which is
    // then read back whole.
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()),
                                           long(jpeg.size()));
    image->readMetadata();
    Exiv2::ExifData exif = image->exifData();
    exif["Exif.Image.Orientation"] = uint16_t(orientation);
    const QByteArray small = jpegBytes(thumbnail, 85);
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(small.constData()),
                                            long(small.size()));
    image->setExifData(exif);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf written = io.read(long(io.size()));
    return QByteArray(reinterpret_cast<const char*>(written.pData_), int(written.size_));
}

QByteArray withMetadata(const QByteArray& jpeg, qsizetype bytes)
{
    constexpr int kSegment = 60000;
    QByteArray segments;
    // The size rounds up to whole segments: 100 000 bytes gives two segments, 120 000 bytes of
    // payload plus four header bytes each.
    for (qsizetype done = 0; done < bytes; done += kSegment) {
        segments += QByteArray("\xFF\xE9", 2);
        // Each length field is 60 002, the payload plus its own two bytes, written high byte
        // first; it fits the 16-bit field.
        segments += char((kSegment + 2) >> 8);
        segments += char((kSegment + 2) & 0xFF);
        for (int i = 0; i < kSegment / 2; ++i)
            segments += QByteArray("\xFF\xD9", 2);
    }
    return jpeg.left(2) + segments + jpeg.mid(2);
}

QImage letterboxed(const QImage& picture, const QSize& box)
{
    QImage boxed(box, QImage::Format_RGB32);
    boxed.fill(Qt::black);
    // A 400 x 300 picture in a 160 x 160 box scales to 160 x 120 and is drawn 20 rows down,
    // leaving black bars above and below.
    const QImage fitted = picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&boxed);
    painter.drawImage((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2, fitted);
    return boxed;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    const auto bigEndian = [](quint32 value) {
        QByteArray bytes;
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char((value >> shift) & 0xFF);
        return bytes;
    };
    quint32 crc = 0xFFFFFFFF;
    // CRC-32 is computed bit by bit over type and data. 0u - (crc & 1u) is all ones only when the
    // low bit is set, so the polynomial is XORed in only then; the final value is inverted.
    for (const char byte : type + data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return bigEndian(quint32(data.size())) + type + data + bigEndian(~crc);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage quarters(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    // The right and bottom parts take width - width / 2 and height - height / 2, so odd sizes
    // leave no gap: width 5 gives 2 and 3 columns.
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::green);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, Qt::blue);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::white);
    return picture;
}

QImage pattern(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x * y) % 256));
    return picture;
}

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

PixelDifference difference(const QImage& a, const QImage& b)
{
    PixelDifference result;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // Each pixel counts once, by its largest channel difference; alpha is ignored and
            // pixels are visited over a's size.
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            result.largest = std::max(result.largest, d);
            result.mean += d;
        }
    result.mean /= double(a.width()) * a.height();
    return result;
}

QList<QRgb> cornerColours(const QImage& picture)
{
    const int w = picture.width(), h = picture.height();
    // Each sample is 3 pixels in from both edges, so w - 4 is the fourth column from the right.
    return {picture.pixel(3, 3), picture.pixel(w - 4, 3), picture.pixel(3, h - 4), picture.pixel(w - 4, h - 4)};
}


} // namespace TestPictures
