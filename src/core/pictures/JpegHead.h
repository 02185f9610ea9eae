#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

// The head of a JPEG file: its markers up to the start of the picture data,
// where the metadata, the stored previews and the frame header are. Reading
// it costs some tens of kilobytes, not the picture.
struct JpegHead {
    QByteArray bytes;          // the file's bytes up to the picture data
    QSize stored;              // the picture's size as stored (before the EXIF turn)
    bool progressive = false;  // decoded in several passes over all coefficients

    // The head of the file at path; none when it is not a regular file, not
    // a JPEG file, or its markers are broken. Opens like PictureFile (never
    // waits on a pipe or device).
    static std::optional<JpegHead> read(const QString& path);
    // The head found at the start of the bytes (which may go on past it).
    static std::optional<JpegHead> parse(const QByteArray& bytes);
};
