#pragma once

// Real picture files for the tests of derived pictures, written by the tests.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QString>

namespace derived_fixtures {

// Left half red, right half blue, as stored in the file.
inline QImage twoColourPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = x < width / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
    }
    return picture;
}

inline QByteArray jpegBytes(const QImage& picture, int quality = 90)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(picture);
    return bytes;
}

// The JPEG with an Exif block holding only the orientation tag (1 to 8),
// placed right after the start-of-image marker.
inline QByteArray withExifOrientation(const QByteArray& jpeg, quint16 orientation)
{
    const char exif[] = {
        '\xFF', '\xE1', 0x00, 0x22,                   // APP1, length 34
        'E', 'x', 'i', 'f', 0x00, 0x00,               // Exif header
        'I', 'I', 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00, // little-endian TIFF, IFD at 8
        0x01, 0x00,                                   // one entry
        0x12, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, // Orientation, SHORT, count 1
        char(orientation & 0xFF), char(orientation >> 8), 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00,                       // no next IFD
    };
    return jpeg.left(2) + QByteArray(exif, sizeof exif) + jpeg.mid(2);
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace derived_fixtures
