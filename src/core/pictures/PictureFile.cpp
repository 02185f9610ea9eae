/*
 * Opens picture files so that only regular files within kMaxBytes are read. The descriptor is
 * opened non-blocking so a pipe cannot stall the open, checked with fstat, set back to blocking
 * and handed to a QFile that closes it. readAt reads at an offset with pread, which leaves the
 * descriptor's file position alone.
 */
#include "PictureFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kMegabyte = 1024 * 1024;

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

bool PictureFile::open(const QString& path, QString* error)
{
    m_file.close();
    // O_NONBLOCK: opening a pipe does not wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = systemError(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        *error = systemError(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *error = QStringLiteral("The file is not an ordinary file (it is a pipe, a device, a socket or a "
                                "folder) and holds no picture");
        ::close(fd);
        return false;
    }
    // The message gives whole megabytes rounded down: a 300.7 MB file shows 300.
    if (info.st_size > kMaxBytes) {
        *error = QStringLiteral("The file is too large for a picture: %1 MB, more than the %2 MB read at most")
                     .arg(qint64(info.st_size) / kMegabyte)
                     .arg(kMaxBytes / kMegabyte);
        ::close(fd);
        return false;
    }
    // Reads of the regular file wait for their data again.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // A file whose identity cannot be taken gets a default FileIdentity instead of failing the
    // open.
    m_identity = FileIdentity::ofDescriptor(fd).value_or(FileIdentity{});
    m_file.setFileName(path);
    // With AutoCloseHandle the QFile owns the descriptor from here; only when its open fails is
    // the descriptor closed by hand.
    if (!m_file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = m_file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

qint64 PictureFile::readAt(int fd, void* buffer, qint64 size, qint64 offset)
{
    ssize_t got = 0;
    // Retries when a signal interrupts the read; returns the bytes read, 0 at end of file, or -1
    // with errno set.
    do {
        got = ::pread(fd, buffer, size_t(size), off_t(offset));
    } while (got < 0 && errno == EINTR);
    return got;
}
