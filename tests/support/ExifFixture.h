#pragma once

#include <QString>

// Metadata of picture files for tests, written and read through exiv2 as a
// camera or a photo organiser would leave them.
namespace ExifFixture {

struct Fields {
    QString dateTimeOriginal;   // Exif.Photo.DateTimeOriginal, "YYYY:MM:DD HH:MM:SS"
    QString make;               // Exif.Image.Make
    QString model;              // Exif.Image.Model
    int orientation = 0;        // Exif.Image.Orientation; 0: no tag
    QString iptcCaption;        // Iptc.Application2.Caption
    QString xmpTitle;           // Xmp.dc.title
};

// Adds the non-empty fields to the picture file. False (with *error) when
// exiv2 cannot write them.
bool write(const QString& path, const Fields& fields, QString* error = nullptr);
// The fields found in the file; empty ones (orientation 0) when missing or
// unreadable.
Fields read(const QString& path);

} // namespace ExifFixture
