#pragma once

// Files and folders that even root cannot change, for the tests of
// write-protected cards and destinations: the immutable attribute where the
// file system keeps it (ext4, tmpfs, xfs, btrfs; needs CAP_LINUX_IMMUTABLE),
// which refuses removing, renaming and writing the file, and in a folder
// creating, removing and renaming its entries. The attribute is taken away
// again when the guard goes.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

class Immutable {
public:
    Immutable() = default;
    ~Immutable()
    {
        for (const QString& path : m_paths)
            setFlag(path, false);
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;

    // False when the attribute cannot be set here.
    bool protect(const QString& path)
    {
        if (!setFlag(path, true))
            return false;
        m_paths.prepend(path);
        return true;
    }

    static constexpr const char* kUnsupported =
        "the immutable file attribute cannot be set here (needs root with CAP_LINUX_IMMUTABLE "
        "on ext4, tmpfs, xfs or btrfs)";

private:
    static bool setFlag(const QString& path, bool on)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    QStringList m_paths;
};
