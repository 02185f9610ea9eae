#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>

// The resized JPEG copies made from a picture (web and e-mail copies). Each
// file is written through a temporary file that replaces the target only
// when complete; failures give false and a reason.

// A picture read upright (as its EXIF orientation says) and already reduced
// to a width while it was decoded.
struct ReducedPicture {
    QImage image;         // empty on failure
    QSize originalSize;   // the upright size of the picture in the file
    QString error;
};

// Reads the picture file once at the given width by the resize rule, as the
// main view reads pictures (PictureReader), so a failure gives the decoder's
// reason. JPEG files are reduced while decoding (DCT scaling), which is much
// faster than a full decode; a picture narrower than the width is enlarged.
// A copy larger than a JPEG picture can be or than memory allows is refused
// before anything is decoded. Only a plain file is read (a pipe or a device
// could block for ever). When cancelled becomes true the reading stops with
// an error.
ReducedPicture decodeAtWidth(const QString& path, int width, const std::atomic_bool* cancelled = nullptr);

// The picture resized by the rule, computed from the original size (which
// may be larger than the picture when resizing a copy further down). Null,
// with the reason in *error, for a width that is not positive or a copy too
// large to be made (as decodeAtWidth refuses it).
QImage resizeByRule(const QImage& picture, const QSize& originalSize, int width, QString* error = nullptr);

// Writes the picture as 24-bit colour JPEG at the quality, a copy made from
// the picture file source: it gets the source's permission bits.
bool writeJpegCopy(const QImage& picture, const QString& path, int quality, const QString& source,
                   QString* error);

struct WebCopySizes {
    int high = 0;
    int medium = 0;
    int low = 0;
    int quality = 0;
};

// Makes the high, medium and low copies of the picture file in the folder
// (which must exist): one reduced decode to the high width, then the medium
// copy resized from the high one and the low from the medium, all heights
// by the rule from the original size. stateText gets
// "Creating HiRes Web Files" and the two others before each copy is made.
bool writeWebCopies(const QString& picture, const QString& folder, const WebCopySizes& sizes,
                    const std::function<void(const QString&)>& stateText, QString* error,
                    const std::atomic_bool* cancelled = nullptr);
