#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

struct FileIdentity;

// Reads picture files into pictures held upright, as their EXIF orientation
// says. JPEG files are decoded with libjpeg (JpegDecoder); other formats,
// and JPEGs it cannot decode (CMYK and the like), through QImageReader. Uses no widgets
// and shows nothing, so background loaders call it on worker threads.
namespace PictureReader {

// Asked now and then while a JPEG file is decoded; true stops the decode
// (read() then gives a null picture).
using CancelCheck = std::function<bool()>;

// The picture of the file. With a valid maxSize the picture is reduced to fit
// into it, keeping its aspect, and decoded at the smallest size that allows
// (much faster for JPEG). A JPEG picture is turned upright as its rows come
// out of the decoder, never through a second full-size copy. On failure: a
// null picture and, in *error, a description for the user.
// Only regular files of at most PictureFile::kMaxBytes are read; *identity,
// when given, receives the identity of the file as it was opened.
QImage read(const QString& path, QString* error, const QSize& maxSize = QSize(),
            FileIdentity* identity = nullptr, const CancelCheck& cancelled = {});

// The size of the file's picture as read() gives it whole (upright), from
// its header alone. Invalid on failure, with the decoder's reason in *error.
QSize uprightSize(const QString& path, QString* error);

// True when the file holds a picture format read() understands; for a file
// that cannot be opened, when its name ends like one.
bool canRead(const QString& path);

// The largest decoded picture accepted, in bytes: half the machine's memory,
// at most 4 GB. The first call also raises QImageReader's limit to it.
qint64 allocationLimit();

} // namespace PictureReader
