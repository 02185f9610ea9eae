#pragma once

// Folders in which even root can neither create nor remove entries, for the
// tests of write-protected cards and destinations. Tried in turn:
// - the immutable attribute, where the file system keeps it (ext4, tmpfs,
//   xfs, btrfs) and root may set it (CAP_LINUX_IMMUTABLE);
// - else the folder loses its write permission, and a process running as
//   root acts as the user nobody (effective user id, all threads) while the
//   test holds an ActingAsNobody: root's permissions then no longer apply.
// Everything is put back when the guards go.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

class WriteProtection {
public:
    // root: the test's folder, which the user nobody must be able to enter.
    explicit WriteProtection(const QString& root) : m_root(root) {}
    ~WriteProtection()
    {
        for (const QString& path : m_immutable)
            setImmutable(path, false);
        for (const QString& path : m_readOnly)
            ::chmod(QFile::encodeName(path).constData(), 0755);
    }
    WriteProtection(const WriteProtection&) = delete;
    WriteProtection& operator=(const WriteProtection&) = delete;

    // False when no way works here.
    bool protect(const QString& folder)
    {
        if (setImmutable(folder, true)) {
            m_immutable.prepend(folder);
            return true;
        }
        if (::geteuid() == 0 && !canActAsNobody())
            return false;
        if (::chmod(QFile::encodeName(folder).constData(), 0555) != 0)
            return false;
        m_readOnly.append(folder);
        return true;
    }

    // Folders the test itself writes into while protection holds.
    void allowWriting(const QString& folder)
    {
        ::chmod(QFile::encodeName(folder).constData(), 0777);
    }

    // While one exists, permissions protect the folders also from root.
    class ActingAsNobody {
    public:
        explicit ActingAsNobody(const WriteProtection& protection)
        {
            if (protection.m_readOnly.isEmpty() || ::geteuid() != 0)
                return;
            // The way down to the test's files must be open to nobody.
            ::chmod(QFile::encodeName(protection.m_root).constData(), 0755);
            m_switched = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
        }
        ~ActingAsNobody()
        {
            if (m_switched) {
                [[maybe_unused]] const int user = ::seteuid(0);
                [[maybe_unused]] const int group = ::setegid(0);
            }
        }
        ActingAsNobody(const ActingAsNobody&) = delete;
        ActingAsNobody& operator=(const ActingAsNobody&) = delete;

    private:
        bool m_switched = false;
    };

    static constexpr const char* kUnsupported =
        "no way to write-protect a folder here: neither the immutable attribute (root with "
        "CAP_LINUX_IMMUTABLE on ext4, tmpfs, xfs or btrfs) nor acting as the user nobody (CAP_SETUID)";

private:
    static constexpr uid_t kNobody = 65534;

    static bool canActAsNobody()
    {
        if (::setegid(kNobody) != 0)
            return false;
        const bool ok = ::seteuid(kNobody) == 0;
        [[maybe_unused]] const int user = ::seteuid(0);
        [[maybe_unused]] const int group = ::setegid(0);
        return ok;
    }

    static bool setImmutable(const QString& path, bool on)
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

    QString m_root;
    QStringList m_immutable;
    QStringList m_readOnly;
};
