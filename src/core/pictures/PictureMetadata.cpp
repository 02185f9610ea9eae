/*
 * Copies Exif, IPTC, XMP and an ICC profile from the bytes of an old picture into freshly encoded
 * bytes, all in memory through exiv2. carryOver opens both byte arrays with openBytes and adapts
 * Exif and XMP to the new upright size with adaptedExif and adaptedXmp. It writes only the kinds
 * the target format can hold, as canWrite reports, then reads the rewritten bytes back with
 * allBytes. A source that cannot be read counts as having nothing to carry; only failures on the
 * target side give false.
 */
#include "PictureMetadata.h"

#include <exiv2/exiv2.hpp>

#include <exception>

namespace {

using ImagePtr = Exiv2::Image::AutoPtr;

// exiv2 picks the format from the bytes themselves; a null result is turned into an exception, so
// callers handle it in the same catch as exiv2's own errors.
ImagePtr openBytes(const QByteArray& bytes)
{
    auto* data = reinterpret_cast<const Exiv2::byte*>(bytes.constData());
    ImagePtr image = Exiv2::ImageFactory::open(data, long(bytes.size()));
    if (image.get() == nullptr)
        throw Exiv2::Error(Exiv2::kerFileContainsUnknownImageType);
    return image;
}

// A format that only reads this kind of metadata, or has no place for it, gives false, so that
// kind is skipped instead of failing the whole write.
bool canWrite(const Exiv2::Image& image, Exiv2::MetadataId kind)
{
    const Exiv2::AccessMode mode = Exiv2::ImageFactory::checkMode(image.imageType(), kind);
    return mode == Exiv2::amWrite || mode == Exiv2::amReadWrite;
}

// The Exif block as it fits the new, upright picture of the given size.
Exiv2::ExifData adaptedExif(Exiv2::ExifData exif, const QSize& size)
{
    // An empty block stays empty, so no Orientation tag is added to a picture that had no Exif.
    if (exif.empty())
        return exif;
    Exiv2::ExifThumb(exif).erase();
    // Orientation is set, and created if absent, because the new pixels are already upright; the
    // two dimension tags below are only updated, never added.
    exif["Exif.Image.Orientation"] = uint16_t(1);
    const auto setIfPresent = [&exif](const char* key, int value) {
        const auto found = exif.findKey(Exiv2::ExifKey(key));
        if (found != exif.end()) {
            // Stored as an unsigned long whatever type the tag had before; a picture 4000 pixels
            // wide stores 4000.
            const Exiv2::ULongValue dimension{uint32_t(value)};
            found->setValue(&dimension);
        }
    };
    setIfPresent("Exif.Photo.PixelXDimension", size.width());
    setIfPresent("Exif.Photo.PixelYDimension", size.height());
    return exif;
}

// Unlike the Exif side, no XMP property is created here: each of the three is rewritten as text
// only where the source already had it.
Exiv2::XmpData adaptedXmp(Exiv2::XmpData xmp, const QSize& size)
{
    const auto setIfPresent = [&xmp](const char* key, const std::string& value) {
        if (xmp.findKey(Exiv2::XmpKey(key)) != xmp.end())
            xmp[key] = value;
    };
    setIfPresent("Xmp.tiff.Orientation", "1");
    setIfPresent("Xmp.exif.PixelXDimension", std::to_string(size.width()));
    setIfPresent("Xmp.exif.PixelYDimension", std::to_string(size.height()));
    return xmp;
}

QByteArray allBytes(Exiv2::BasicIo& io)
{
    if (io.open() != 0)
        throw Exiv2::Error(Exiv2::kerDataSourceOpenFailed, io.path(), "");
    const Exiv2::DataBuf data = io.read(io.size());
    io.close();
    return QByteArray(reinterpret_cast<const char*>(data.pData_), int(data.size_));
}

} // namespace

namespace PictureMetadata {

bool carryOver(const QByteArray& original, QByteArray& encoded, const QSize& size, QString* error)
{
    ImagePtr source;
    try {
        source = openBytes(original);
        source->readMetadata();
    } catch (const std::exception&) {
        // Nothing readable to carry over: the new bytes stay as encoded.
        return true;
    }
    // With none of the four kinds in the source there is nothing to do; encoded is left untouched
    // and the call succeeds.
    const bool hasIcc = source->iccProfileDefined();
    if (source->exifData().empty() && source->iptcData().empty() && source->xmpData().empty() && !hasIcc)
        return true;

    try {
        // The target is parsed from the new bytes, so metadata the encoder already wrote is kept
        // wherever it is not replaced below.
        ImagePtr target = openBytes(encoded);
        target->readMetadata();
        bool changed = false;
        if (!source->exifData().empty() && canWrite(*target, Exiv2::mdExif)) {
            target->setExifData(adaptedExif(source->exifData(), size));
            changed = true;
        }
        if (!source->iptcData().empty() && canWrite(*target, Exiv2::mdIptc)) {
            target->setIptcData(source->iptcData());
            changed = true;
        }
        if (!source->xmpData().empty() && canWrite(*target, Exiv2::mdXmp)) {
            target->setXmpData(adaptedXmp(source->xmpData(), size));
            changed = true;
        }
        // An ICC profile the encoder already embedded is kept; the source's profile is copied only
        // into a target without one.
        if (hasIcc && !target->iccProfileDefined() && canWrite(*target, Exiv2::mdIccProfile)) {
            Exiv2::DataBuf profile(source->iccProfile()->pData_, source->iccProfile()->size_);
            target->setIccProfile(profile);
            changed = true;
        }
        // When the target format takes none of the source's kinds, the encoded bytes stay as they
        // were, with no rewrite.
        if (!changed)
            return true;
        target->writeMetadata();
        encoded = allBytes(target->io());
        return true;
    } catch (const std::exception& failure) {
        if (error)
            *error = QStringLiteral("The picture's information (Exif, IPTC, XMP) could not be written: %1")
                         .arg(QString::fromLocal8Bit(failure.what()));
        return false;
    }
}

} // namespace PictureMetadata
