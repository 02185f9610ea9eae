#include "ThumbnailCache.h"

#include "core/thumbnails/ThumbnailDecode.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <cstdio>

namespace {

const QString kUriKey = QStringLiteral("Thumb::URI");
const QString kMTimeKey = QStringLiteral("Thumb::MTime");
const QString kSizeKey = QStringLiteral("Thumb::Size");
const QString kSoftwareKey = QStringLiteral("Software");

constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFolder = kOwnerOnlyFile | QFileDevice::ExeOwner;

// Creates the folder and the missing folders above it, readable by the
// user only as the cache wants; folders that exist are left as they are.
bool makePrivatePath(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder && !makePrivatePath(parent))
        return false;
    // Another thread or program may create it meanwhile.
    if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir())
        return false;
    QFile::setPermissions(folder, kOwnerOnlyFolder);
    return true;
}

} // namespace

ThumbnailCache::ThumbnailCache(QString root) : m_root(std::move(root)) {}

QString ThumbnailCache::defaultRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/thumbnails");
}

ThumbnailCache::Flavour ThumbnailCache::flavourFor(int pixels)
{
    for (const Flavour flavour : {Flavour::Normal, Flavour::Large, Flavour::XLarge})
        if (pixels <= ThumbnailCache::pixels(flavour))
            return flavour;
    return Flavour::XXLarge;
}

int ThumbnailCache::pixels(Flavour flavour)
{
    switch (flavour) {
    case Flavour::Normal:
        return 128;
    case Flavour::Large:
        return 256;
    case Flavour::XLarge:
        return 512;
    case Flavour::XXLarge:
        return 1024;
    }
    return 128;
}

QString ThumbnailCache::folderName(Flavour flavour)
{
    switch (flavour) {
    case Flavour::Normal:
        return QStringLiteral("normal");
    case Flavour::Large:
        return QStringLiteral("large");
    case Flavour::XLarge:
        return QStringLiteral("x-large");
    case Flavour::XXLarge:
        return QStringLiteral("xx-large");
    }
    return QStringLiteral("normal");
}

QString ThumbnailCache::uriOf(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

QString ThumbnailCache::fileNameOf(const QString& uri)
{
    const QByteArray md5 = QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5);
    return QString::fromLatin1(md5.toHex()) + QStringLiteral(".png");
}

ThumbnailCache::FileStamp ThumbnailCache::stampOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    return {true, info.lastModified().toSecsSinceEpoch(), info.size()};
}

QString ThumbnailCache::cacheFile(const QString& path, Flavour flavour) const
{
    return m_root + QLatin1Char('/') + folderName(flavour) + QLatin1Char('/') + fileNameOf(uriOf(path));
}

QImage ThumbnailCache::lookup(const QString& path, Flavour flavour, const FileStamp& stamp) const
{
    if (!stamp.exists)
        return {};
    // The keys hold "::", which QImageReader::text() does not take apart
    // correctly; the decoded image has them right. Thumbnails are small.
    QImageReader reader(cacheFile(path, flavour), "png");
    const QImage image = reader.read();
    if (image.isNull() || image.text(kUriKey) != uriOf(path))
        return {};
    // Some programs write the time with a fraction; the standard compares
    // whole seconds.
    bool ok = false;
    const double mtime = image.text(kMTimeKey).toDouble(&ok);
    if (!ok || qint64(mtime) != stamp.mtime)
        return {};
    // The size is optional; when present it must match as well.
    const QString size = image.text(kSizeKey);
    if (!size.isEmpty() && size.toLongLong() != stamp.size)
        return {};
    return image;
}

bool ThumbnailCache::makeFolder(Flavour flavour) const
{
    return makePrivatePath(m_root + QLatin1Char('/') + folderName(flavour));
}

bool ThumbnailCache::store(const QString& path, Flavour flavour, const FileStamp& stamp,
                           const QImage& thumbnail, QString* error) const
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (thumbnail.isNull() || !stamp.exists)
        return fail(QStringLiteral("Nothing to store"));
    if (!makeFolder(flavour))
        return fail(QStringLiteral("The thumbnail folder cannot be created"));

    QImage tagged = thumbnail;
    tagged.setText(kUriKey, uriOf(path));
    tagged.setText(kMTimeKey, QString::number(stamp.mtime));
    tagged.setText(kSizeKey, QString::number(stamp.size));
    tagged.setText(kSoftwareKey, QStringLiteral("Lumivo"));

    // Written under a temporary name in the same folder and renamed into
    // place, so that a reader never meets half a file. No sync: a thumbnail
    // lost in a crash is only made again.
    const QString target = cacheFile(path, flavour);
    QTemporaryFile file(target + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return fail(file.errorString());
    file.setPermissions(kOwnerOnlyFile);
    QImageWriter writer(&file, "png");
    // Thumbnails are small: light compression writes them faster and they
    // stay small enough.
    writer.setQuality(50);
    if (!writer.write(tagged))
        return fail(writer.errorString());
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    file.close();
    // rename() replaces a thumbnail made meanwhile by another program at once.
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return fail(QStringLiteral("The thumbnail cannot be put in place"));
    file.setAutoRemove(false);
    return true;
}

ThumbnailCache::Result ThumbnailCache::thumbnail(const QString& path, Flavour flavour) const
{
    Result result;
    const FileStamp stamp = stampOf(path);
    if (!stamp.exists) {
        result.error = QStringLiteral("The file does not exist");
        return result;
    }
    result.fileSize = stamp.size;
    result.image = lookup(path, flavour, stamp);
    if (!result.image.isNull()) {
        result.fromCache = true;
        return result;
    }
    const int side = pixels(flavour);
    result.image = ThumbnailDecode::read(path, &result.error, QSize(side, side));
    if (result.image.isNull())
        return result;
    result.error.clear();
    // A cache that cannot be written still gives the thumbnail.
    store(path, flavour, stamp, result.image);
    return result;
}
