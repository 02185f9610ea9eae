#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

// Carries the metadata of a picture file (Exif, IPTC, XMP) over to a newly
// encoded version of the same picture, through exiv2. The new version is
// held upright, so the orientation is set to 1; the Exif thumbnail, which
// would show the old picture, is dropped, and the Exif pixel dimensions
// follow the new size.
namespace PictureMetadata {

// Copies the metadata of `original` (the bytes of the old file) into
// `encoded` (the bytes of the new file, of `size` pixels). Formats that hold
// no metadata of a kind (BMP, say) just do without it; old bytes without
// readable metadata leave `encoded` as it is. False, with a description in
// *error, when exiv2 fails to write metadata into the new bytes.
bool carryOver(const QByteArray& original, QByteArray& encoded, const QSize& size, QString* error);

} // namespace PictureMetadata
