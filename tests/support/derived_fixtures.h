#pragma once

// Real picture files for the tests of derived pictures, written by the tests.

#include "support/TestPictures.h"

#include <QColor>
#include <QImage>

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
    return TestPictures::jpegBytes(picture, quality);
}

inline QByteArray withExifOrientation(const QByteArray& jpeg, quint16 orientation)
{
    return TestPictures::withOrientation(jpeg, orientation);
}

using TestPictures::readFile;
using TestPictures::writeFile;

} // namespace derived_fixtures
