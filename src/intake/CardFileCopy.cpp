#include "intake/CardFileCopy.h"

#include "core/WholeFile.h"
#include "intake/CardNames.h"
#include "intake/CardTemporary.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

CardCopyResult copyCardFile(const QString& source, const QString& target, bool move)
{
    CardCopyResult result;
    const QByteArray sourceName = CardNames::encode(source);
    const QByteArray targetName = CardNames::encode(target);

    struct stat existing {};
    if (::lstat(targetName.constData(), &existing) == 0) {
        result.outcome = CardCopyResult::Outcome::TargetExists;
        return result;
    }
    FileDescriptor in(::open(sourceName.constData(), O_RDONLY | O_CLOEXEC));
    struct stat sourceInfo {};
    if (!in.valid() || ::fstat(in.get(), &sourceInfo) != 0) {
        result.error = reason(errno);
        return result;
    }
    if (!S_ISREG(sourceInfo.st_mode)) {
        result.error = tr("it is not a file");
        return result;
    }

    CardTemporary temporary(target);
    if (!temporary.valid()) {
        result.error = temporary.error();
        return result;
    }
    QString error;
    if (!copyBytes(in.get(), temporary.fd(), sourceInfo.st_size, &error)) {
        result.error = error;
        return result;
    }
    struct stat copyInfo {};
    if (::fstat(temporary.fd(), &copyInfo) != 0) {
        result.error = reason(errno);
        return result;
    }
    if (copyInfo.st_size != sourceInfo.st_size) {
        result.error = tr("the copy has %1 bytes, the file %2 bytes")
                           .arg(qint64(copyInfo.st_size)).arg(qint64(sourceInfo.st_size));
        return result;
    }
    // The copy is readable by no more users than the picture on the card.
    // Set once it is written: a temporary made read-only at once could not
    // be locked or written by its own maker.
    if (::fchmod(temporary.fd(), WholeFile::copyPermissions(sourceInfo.st_mode)) != 0) {
        result.error = reason(errno);
        return result;
    }
    // The picture keeps its date; a failure here changes nothing else.
    const struct timespec times[2] = {{0, UTIME_OMIT}, sourceInfo.st_mtim};
    ::futimens(temporary.fd(), times);
    // Before a source is removed, its copy must be on the disk.
    if (move && ::fdatasync(temporary.fd()) != 0) {
        result.error = reason(errno);
        return result;
    }
    if (!temporary.finishWriting()) {
        result.error = temporary.error();
        return result;
    }

    switch (temporary.placeAs(targetName)) {
    case NoReplaceRename::Yes:
        break;
    case NoReplaceRename::Exists:
        result.outcome = CardCopyResult::Outcome::TargetExists;
        return result;
    case NoReplaceRename::Failed:
        result.error = temporary.error();
        return result;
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
    if (FileDescriptor folder(::open(QFile::encodeName(QFileInfo(target).path()).constData(),
                                     O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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
