#pragma once

#include "core/pictures/FileIdentity.h"
#include "core/pictures/PictureReader.h"

#include <QImage>
#include <QSize>
#include <QString>

// Decoding of picture files for display, safe to call from any thread (no
// widgets, no shared state). Pictures come out upright as their EXIF
// orientation says.
struct DecodedPicture {
    QImage image;    // null after a failure or when nothing was decoded
    QString error;   // the reader's description of a failure
    FileIdentity identity;   // of the file as it was read
    bool ok() const { return !image.isNull(); }
};

// The whole picture, read the way the image-edit object reads it
// (PictureReader::read: libjpeg for JPEG, else Qt's reader).
// `cancelled` is asked now and then while a JPEG file decodes; true stops
// the decode with a null image.
DecodedPicture decodeFullPicture(const QString& path, const PictureReader::CancelCheck& cancelled = {});

// A quick preview that fits into `box` (device pixels), decoded at reduced
// size (JPEG DCT scaling) and turned upright. Gives a null image
// without an error when a reduced decode would not be cheaper than the full
// one: the picture already fits into the box, the format cannot decode at a
// reduced size, the box is empty, or the file cannot be read (the full
// decode reports that).
DecodedPicture decodePreview(const QString& path, const QSize& box,
                             const PictureReader::CancelCheck& cancelled = {});

// The bytes the full picture of the file takes decoded, from the size in its
// header; 0 when the file cannot be read or holds no picture.
qint64 decodedBytesOf(const QString& path);
