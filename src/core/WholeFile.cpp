#include "core/WholeFile.h"

#include "core/InPlaceWrite.h"
#include "core/files/FileContent.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The process's file-creation mask. Read from the system's status of the
// process: setting the mask to learn it would let files that other threads
// make meanwhile be made without it.
mode_t creationMask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Root may write any file, but one that nobody may write is meant to stay
// as it is.
bool writeProtected(const QByteArray& path, const struct stat& info)
{
    return (info.st_mode & 0222) == 0 || ::access(path.constData(), W_OK) != 0;
}

// The file a save of path writes: symbolic links followed to their end,
// which may be a name that does not exist yet. 0, or the error number.
int followLinks(const QByteArray& path, QByteArray* resolved)
{
    // As many links as the system itself follows.
    constexpr int kMostLinks = 40;
    QByteArray current = path;
    for (int i = 0; i < kMostLinks; ++i) {
        struct stat info {};
        if (::lstat(current.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            *resolved = current;
            return 0;
        }
        QByteArray pointee(qsizetype(info.st_size > 0 ? info.st_size : 4096) + 1, Qt::Uninitialized);
        const ssize_t length = ::readlink(current.constData(), pointee.data(), size_t(pointee.size()));
        if (length < 0)
            return errno;
        if (length >= pointee.size())
            return ENAMETOOLONG;
        pointee.truncate(length);
        current = pointee.startsWith('/') ? pointee : folderOf(current) + '/' + pointee;
    }
    return ELOOP;
}

// The names of the file's extended attributes (access control lists among
// them); none where the file system keeps none.
std::optional<QList<QByteArray>> attributeNames(const QByteArray& path, int fd)
{
    for (;;) {
        const ssize_t size = fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::llistxattr(path.constData(), nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(QList<QByteArray>()) : std::nullopt;
        QByteArray names(size, Qt::Uninitialized);
        const ssize_t got = fd >= 0 ? ::flistxattr(fd, names.data(), size_t(size))
                                    : ::llistxattr(path.constData(), names.data(), size_t(size));
        if (got < 0 && errno == ERANGE)
            continue;   // more names meanwhile
        if (got < 0)
            return std::nullopt;
        names.truncate(got);
        if (names.endsWith('\0'))
            names.chop(1);
        return names.isEmpty() ? QList<QByteArray>() : names.split('\0');
    }
}

std::optional<QByteArray> attributeValue(const QByteArray& path, const QByteArray& name)
{
    for (;;) {
        const ssize_t size = ::lgetxattr(path.constData(), name.constData(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(size, Qt::Uninitialized);
        const ssize_t got = ::lgetxattr(path.constData(), name.constData(), value.data(), size_t(size));
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return std::nullopt;
        value.truncate(got);
        return value;
    }
}

// The new file gets exactly the old file's extended attributes (an
// inherited default access control list does not stay).
bool copyAttributes(const QByteArray& path, int fd)
{
    const auto oldNames = attributeNames(path, -1);
    const auto newNames = attributeNames({}, fd);
    if (!oldNames || !newNames)
        return false;
    for (const QByteArray& name : *newNames) {
        if (!oldNames->contains(name) && ::fremovexattr(fd, name.constData()) != 0)
            return false;
    }
    for (const QByteArray& name : *oldNames) {
        const auto value = attributeValue(path, name);
        if (!value || ::fsetxattr(fd, name.constData(), value->constData(), size_t(value->size()), 0) != 0)
            return false;
    }
    return true;
}

// Gives the new file what belongs to the old one besides its bytes: owner,
// group, extended attributes and mode. False when any of it cannot be given
// (another user's file, an attribute only root may set).
bool carryIdentity(const QByteArray& path, const struct stat& old, int fd)
{
    struct stat made {};
    if (::fstat(fd, &made) != 0)
        return false;
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    const mode_t mode = old.st_mode & 07777;
    if (!copyAttributes(path, fd) || ::fchmod(fd, mode) != 0 || ::fstat(fd, &made) != 0)
        return false;
    return made.st_uid == old.st_uid && made.st_gid == old.st_gid && (made.st_mode & 07777) == mode;
}

// The folder takes no new name, though the file in it may be written.
bool noNewNames(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

} // namespace

namespace WholeFile {

QString reason(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

unsigned newFilePermissions()
{
    return 0666 & ~creationMask();
}

unsigned copyPermissions(unsigned sourceMode)
{
    return sourceMode & 0777 & ~creationMask();
}

unsigned copyPermissionsOf(const QString& source)
{
    struct stat info {};
    if (::stat(QFile::encodeName(source).constData(), &info) != 0)
        return newFilePermissions();
    return copyPermissions(info.st_mode);
}

namespace {

bool writeWhole(ReplacingFile& file, const QByteArray& bytes, QString* error)
{
    const bool written = file.open() && file.write(bytes) && file.commit();
    if (!written && error)
        *error = file.error();
    return written;
}

} // namespace

void finishInterruptedWrite(const QString& path)
{
    QByteArray target;
    if (followLinks(QFile::encodeName(path), &target) == 0)
        InPlaceWrite::recover(target);
}

bool write(const QString& path, const QByteArray& bytes, QString* error)
{
    ReplacingFile file(path);
    return writeWhole(file, bytes, error);
}

bool writeCopy(const QString& path, const QByteArray& bytes, unsigned permissions, QString* error)
{
    ReplacingFile file(path, ReplacingFile::Kind::Copy, permissions);
    return writeWhole(file, bytes, error);
}

} // namespace WholeFile

ReplacingFile::ReplacingFile(QString target, Kind kind, std::optional<unsigned> permissions)
    : m_target(std::move(target)), m_kind(kind), m_permissions(permissions)
{
}

ReplacingFile::~ReplacingFile()
{
    cancel();
}

bool ReplacingFile::fail(int errorNumber)
{
    m_error = WholeFile::reason(errorNumber);
    cancel();
    return false;
}

bool ReplacingFile::open()
{
    cancel();
    m_error.clear();
    m_written.clear();
    const QByteArray named = QFile::encodeName(m_target);
    if (named.isEmpty())
        return fail(ENOENT);
    QByteArray target = named;
    if (m_kind == Kind::Save) {
        if (const int error = followLinks(named, &target); error != 0)
            return fail(error);
    }
    m_written = target;
    struct stat existing {};
    bool saveOverFile = false;
    if (::lstat(target.constData(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return fail(EISDIR);
        if (S_ISREG(existing.st_mode)) {
            // A file that may not be written is not replaced either.
            if (writeProtected(target, existing))
                return fail(EACCES);
            saveOverFile = m_kind == Kind::Save;
        }
    }
    if (saveOverFile) {
        InPlaceWrite::recover(target);
        // A new file would leave the other names of the file with the old content.
        if (existing.st_nlink > 1)
            return openInPlace();
    }
    QByteArray pattern;
    const int fd = makeHiddenTemporary(target, &pattern);
    if (fd < 0)
        return saveOverFile && noNewNames(errno) ? openInPlace() : fail(errno);
    m_fd = fd;
    m_temporary = pattern;
    if (saveOverFile) {
        if (carryIdentity(target, existing, m_fd))
            return true;
        cancel();
        return openInPlace();
    }
    // A new file or a copy: the permissions asked for, or those of a new file.
    if (::fchmod(m_fd, m_permissions.value_or(WholeFile::newFilePermissions())) != 0)
        return fail(errno);
    return true;
}

bool ReplacingFile::openInPlace()
{
    const int fd = ::open(m_written.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    m_fd = fd;
    m_inPlace = true;
    return true;
}

bool ReplacingFile::write(const char* data, qint64 size)
{
    if (m_fd < 0)
        return false;
    if (m_inPlace) {
        m_content.append(data, size);
        return true;
    }
    if (const int error = writeAll(m_fd, data, size); error != 0)
        return fail(error);
    return true;
}

bool ReplacingFile::commit()
{
    if (m_fd < 0)
        return false;
    if (m_inPlace) {
        const int error = InPlaceWrite::write(m_fd, m_written, m_content);
        cancel();
        if (error == 0)
            return true;
        m_error = WholeFile::reason(error);
        return false;
    }
    if (::fsync(m_fd) != 0)
        return fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(m_temporary.constData());
        m_temporary.clear();
        m_error = WholeFile::reason(error);
        return false;
    }
    if (::rename(m_temporary.constData(), m_written.constData()) != 0) {
        const int error = errno;
        ::unlink(m_temporary.constData());
        m_temporary.clear();
        m_error = WholeFile::reason(error);
        return false;
    }
    m_temporary.clear();
    // The new name reaches the disk with its folder.
    syncFolder(folderOf(m_written));
    return true;
}

void ReplacingFile::cancel()
{
    m_inPlace = false;
    m_content.clear();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
    }
}
