#pragma once

// A camera card made of real picture files in a throw-away folder, and the
// program's settings, state and recorded messages beside it.

#include "support/ProgramSandbox.h"
#include "support/TestPictures.h"

#include <QBuffer>
#include <QImageWriter>
struct CardFixture : ProgramSandbox {
    // A JPEG whose picture differs by the seed, so that copies can be told apart.
    QString jpeg(const QString& relative, int seed = 0) const
    {
        QImage picture = TestPictures::pattern(48 + seed % 7, 32);
        picture.setPixel(0, 0, qRgb(seed % 256, 0, 0));
        return file(relative, TestPictures::jpegBytes(picture));
    }
    QString tiff(const QString& relative) const
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "tiff").write(TestPictures::quarters());
        return file(relative, bytes);
    }
};
