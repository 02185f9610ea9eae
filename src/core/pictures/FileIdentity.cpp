/*
 * Builds a FileIdentity from stat data, either by path or from an open descriptor; both go through
 * one conversion, so they give equal identities for the same unchanged file.
 */
#include "core/pictures/FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

namespace {

FileIdentity fromStat(const struct stat& info)
{
    FileIdentity identity;
    identity.size = qint64(info.st_size);
    // Seconds and nanoseconds are joined into one nanosecond count, so times a nanosecond apart
    // differ.
    identity.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    identity.changedNs = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    identity.inode = quint64(info.st_ino);
    identity.device = quint64(info.st_dev);
    return identity;
}

} // namespace

std::optional<FileIdentity> FileIdentity::of(const QString& path)
{
    struct stat info {};
    // An empty path gives none without a system call.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return fromStat(info);
}

std::optional<FileIdentity> FileIdentity::ofDescriptor(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return fromStat(info);
}
