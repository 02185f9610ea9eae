#include "intake/CardFileCopy.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An open file descriptor, closed with its owner.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now; false when the close reports a write error.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

QString reason(int error)
{
    return qt_error_string(error);
}

QString tr(const char* text)
{
    return QCoreApplication::translate("CardFileCopy", text);
}

// Copies size bytes from in to out, both at offset 0.
bool copyBytes(int in, int out, off_t size, QString* error)
{
    // A clone shares the blocks (copy-on-write file systems): instant.
    if (size > 0 && ::ioctl(out, FICLONE, in) == 0)
        return true;

    off_t done = 0;
    bool kernelCopy = true;
    while (done < size && kernelCopy) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(size - done), 0);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n == 0)
            break;  // the source became shorter: caught by the size check
        if (errno == EINTR)
            continue;
        if (done == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP
                          || errno == EBADF || errno == EPERM)) {
            kernelCopy = false;  // not between these file systems: read and write
            break;
        }
        *error = reason(errno);
        return false;
    }
    if (kernelCopy)
        return true;

    std::vector<char> buffer(size_t(1) << 20);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = reason(errno);
            return false;
        }
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(out, buffer.data() + written, size_t(n - written));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                *error = reason(errno);
                return false;
            }
            written += w;
        }
    }
}

} // namespace

NoReplaceRename renameWithoutReplacing(const QByteArray& temporary, const QByteArray& target, QString* error)
{
    using Placed = NoReplaceRename;
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return Placed::Yes;
    if (errno == EEXIST)
        return Placed::Exists;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        *error = reason(errno);
        return Placed::Failed;
    }
    // A file system without the no-replace rename: a hard link fails on an
    // existing name just the same.
    if (::link(temporary.constData(), target.constData()) == 0) {
        ::unlink(temporary.constData());
        return Placed::Yes;
    }
    if (errno == EEXIST)
        return Placed::Exists;
    // Nor hard links (FAT): look, then rename.
    struct stat existing {};
    if (::lstat(target.constData(), &existing) == 0)
        return Placed::Exists;
    if (::rename(temporary.constData(), target.constData()) == 0)
        return Placed::Yes;
    *error = reason(errno);
    return Placed::Failed;
}

namespace {

QByteArray temporaryNameFor(const QString& target)
{
    const QFileInfo info(target);
    const QString name = QStringLiteral(".%1.part-%2")
                             .arg(info.fileName())
                             .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    return QFile::encodeName(info.path() + QLatin1Char('/') + name);
}

} // namespace

CardCopyResult copyCardFile(const QString& source, const QString& target, bool move)
{
    CardCopyResult result;
    const QByteArray sourceName = QFile::encodeName(source);
    const QByteArray targetName = QFile::encodeName(target);

    struct stat existing {};
    if (::lstat(targetName.constData(), &existing) == 0) {
        result.outcome = CardCopyResult::Outcome::TargetExists;
        return result;
    }
    Fd in(::open(sourceName.constData(), O_RDONLY | O_CLOEXEC));
    struct stat sourceInfo {};
    if (!in.valid() || ::fstat(in.get(), &sourceInfo) != 0) {
        result.error = reason(errno);
        return result;
    }
    if (!S_ISREG(sourceInfo.st_mode)) {
        result.error = tr("it is not a file");
        return result;
    }

    QByteArray temporary;
    Fd out;
    for (int attempt = 0; attempt < 5 && !out.valid(); ++attempt) {
        temporary = temporaryNameFor(target);
        // The copy is readable by no more users than the picture on the card.
        out.reset(::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, sourceInfo.st_mode & 0777));
        if (!out.valid() && errno != EEXIST)
            break;
    }
    if (!out.valid()) {
        result.error = reason(errno);
        return result;
    }
    const auto discard = [&](const QString& error) {
        out.reset();
        ::unlink(temporary.constData());
        result.outcome = CardCopyResult::Outcome::Failed;
        result.error = error;
        return result;
    };

    QString error;
    if (!copyBytes(in.get(), out.get(), sourceInfo.st_size, &error))
        return discard(error);
    struct stat copyInfo {};
    if (::fstat(out.get(), &copyInfo) != 0)
        return discard(reason(errno));
    if (copyInfo.st_size != sourceInfo.st_size)
        return discard(tr("the copy has %1 bytes, the file %2 bytes")
                           .arg(qint64(copyInfo.st_size)).arg(qint64(sourceInfo.st_size)));
    // The picture keeps its date; a failure here changes nothing else.
    const struct timespec times[2] = {{0, UTIME_OMIT}, sourceInfo.st_mtim};
    ::futimens(out.get(), times);
    // Before a source is removed, its copy must be on the disk.
    if (move && ::fdatasync(out.get()) != 0)
        return discard(reason(errno));
    if (!out.close())
        return discard(reason(errno));

    switch (renameWithoutReplacing(temporary, targetName, &error)) {
    case NoReplaceRename::Yes:
        break;
    case NoReplaceRename::Exists:
        ::unlink(temporary.constData());
        result.outcome = CardCopyResult::Outcome::TargetExists;
        return result;
    case NoReplaceRename::Failed:
        return discard(error);
    }

    if (!move) {
        result.outcome = CardCopyResult::Outcome::Copied;
        return result;
    }
    struct stat placed {};
    if (::stat(targetName.constData(), &placed) != 0 || placed.st_size != sourceInfo.st_size) {
        result.outcome = CardCopyResult::Outcome::SourceKept;
        result.error = tr("the copy is not complete");
        return result;
    }
    // The new name too must be on the disk before the old file goes.
    if (Fd folder(::open(QFile::encodeName(QFileInfo(target).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        folder.valid())
        ::fsync(folder.get());
    in.reset();
    if (::unlink(sourceName.constData()) != 0) {
        result.outcome = CardCopyResult::Outcome::SourceKept;
        result.error = reason(errno);
        return result;
    }
    result.outcome = CardCopyResult::Outcome::Moved;
    return result;
}
