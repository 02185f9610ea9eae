#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// Small pictures and picture files made by the tests themselves.
namespace TestPictures {

// The picture encoded as JPEG.
QByteArray jpegBytes(const QImage& picture, int quality = 95);
// The JPEG with an Exif block holding only the orientation tag, right after
// the start marker, as cameras write it.
QByteArray withOrientation(const QByteArray& jpeg, int orientation);
// The JPEG with an Exif block as a camera writes it: the orientation and a
// JPEG thumbnail of the picture as stored.
QByteArray withThumbnail(const QByteArray& jpeg, const QImage& thumbnail, int orientation = 1);
// The JPEG with metadata of about `bytes` bytes (APP9 segments of 60 000
// bytes, which readers step over) right after the start marker. The
// segments hold end markers: a reader that loses its place in them stops.
QByteArray withMetadata(const QByteArray& jpeg, qsizetype bytes);
// A picture with bars at top and bottom (black) around the picture fitted
// in, as cameras make a 160 x 120 thumbnail of a picture of another shape.
QImage letterboxed(const QImage& picture, const QSize& box);
// A PNG chunk: length, type, data and the CRC-32 of type and data.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data);

bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Four flat quarters: red, green / blue, white.
QImage quarters(int width = 64, int height = 32);
// A picture in which neighbouring pixels differ, for exact comparisons.
QImage pattern(int width, int height);

// Colours equal within a tolerance per channel (JPEG changes them a little).
bool near(QRgb a, QRgb b, int tolerance = 40);
// How far two pictures of one size differ, over every channel of every pixel.
struct PixelDifference {
    int largest = 0;
    double mean = 0;   // of each pixel's largest channel difference
};
PixelDifference difference(const QImage& a, const QImage& b);
// The colour near each corner, inset so that JPEG edges do not matter:
// top left, top right, bottom left, bottom right.
QList<QRgb> cornerColours(const QImage& picture);

} // namespace TestPictures
