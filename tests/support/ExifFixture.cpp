/*
 * Writes chosen Exif, IPTC and XMP fields into a picture file through exiv2 and reads the same
 * fields back. write loads the file's existing metadata first, so tags it does not set survive. It
 * then sets only the non-empty fields (orientation only when non-zero) and writes all three blocks
 * back. read turns every missing tag into an empty field and any exiv2 exception into an all-empty
 * Fields.
 */
#include "support/ExifFixture.h"

#include <QFile>

#include <exiv2/exiv2.hpp>

#include <exception>

namespace ExifFixture {

namespace {

// Paths reach exiv2 in the file system's byte encoding, the same one QFile uses.
std::string nativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

template <typename Data, typename Key>
QString textOf(const Data& data, const char* key)
{
    // A missing key gives an empty QString, which read relies on: for orientation, an empty
    // string's toInt() is 0, the "no tag" value.
    const auto found = data.findKey(Key(key));
    return found == data.end() ? QString() : QString::fromStdString(found->toString());
}

} // namespace

bool write(const QString& path, const Fields& fields, QString* error)
{
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(nativePath(path));
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        if (!fields.dateTimeOriginal.isEmpty())
            exif["Exif.Photo.DateTimeOriginal"] = fields.dateTimeOriginal.toStdString();
        if (!fields.make.isEmpty())
            exif["Exif.Image.Make"] = fields.make.toStdString();
        if (!fields.model.isEmpty())
            exif["Exif.Image.Model"] = fields.model.toStdString();
        if (fields.orientation != 0)
            exif["Exif.Image.Orientation"] = uint16_t(fields.orientation);
        image->setExifData(exif);
        if (!fields.iptcCaption.isEmpty()) {
            Exiv2::IptcData iptc = image->iptcData();
            iptc["Iptc.Application2.Caption"] = fields.iptcCaption.toStdString();
            image->setIptcData(iptc);
        }
        if (!fields.xmpTitle.isEmpty()) {
            Exiv2::XmpData xmp = image->xmpData();
            // The lang prefix makes exiv2 take the text as the default-language entry; read strips
            // the quoted form of that prefix from what it gets back.
            xmp["Xmp.dc.title"] = "lang=x-default " + fields.xmpTitle.toStdString();
            image->setXmpData(xmp);
        }
        image->writeMetadata();
        return true;
    } catch (const std::exception& failure) {
        if (error)
            *error = QString::fromLocal8Bit(failure.what());
        return false;
    }
}

Fields read(const QString& path)
{
    Fields fields;
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(nativePath(path));
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        fields.dateTimeOriginal = textOf<Exiv2::ExifData, Exiv2::ExifKey>(exif, "Exif.Photo.DateTimeOriginal");
        fields.make = textOf<Exiv2::ExifData, Exiv2::ExifKey>(exif, "Exif.Image.Make");
        fields.model = textOf<Exiv2::ExifData, Exiv2::ExifKey>(exif, "Exif.Image.Model");
        fields.orientation = textOf<Exiv2::ExifData, Exiv2::ExifKey>(exif, "Exif.Image.Orientation").toInt();
        fields.iptcCaption =
            textOf<Exiv2::IptcData, Exiv2::IptcKey>(image->iptcData(), "Iptc.Application2.Caption");
        QString title = textOf<Exiv2::XmpData, Exiv2::XmpKey>(image->xmpData(), "Xmp.dc.title");
        fields.xmpTitle = title.remove(QStringLiteral("lang=\"x-default\" "));
    } catch (const std::exception&) {
        // An unreadable file has no fields.
    }
    return fields;
}

} // namespace ExifFixture
