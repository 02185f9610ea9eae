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
// Read in pieces of this size.
constexpr qint64 kPiece = 8 * kMegabyte;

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
    m_identity = FileIdentity::ofDescriptor(fd).value_or(FileIdentity{});
    m_file.setFileName(path);
    if (!m_file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = m_file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

bool PictureFile::readAll(QByteArray* bytes, QString* error)
{
    const qint64 size = m_identity.size;
    if (size <= 0) {
        *error = QStringLiteral("The file is empty");
        return false;
    }
    if (!m_file.seek(0)) {
        *error = m_file.errorString();
        return false;
    }
    try {
        bytes->resize(qsizetype(size));
    } catch (const std::bad_alloc&) {
        bytes->clear();
    }
    if (bytes->size() != size) {
        *error = QStringLiteral("Not enough memory to read the file (%1 MB)").arg(size / kMegabyte);
        return false;
    }
    qint64 done = 0;
    while (done < size) {
        const qint64 got = m_file.read(bytes->data() + done, std::min(kPiece, size - done));
        if (got < 0) {
            *error = m_file.errorString();
            bytes->clear();
            return false;
        }
        if (got == 0)
            break;   // shortened since it was opened
        done += got;
    }
    if (done == 0) {
        *error = QStringLiteral("The file is empty");
        bytes->clear();
        return false;
    }
    bytes->truncate(qsizetype(done));
    return true;
}
