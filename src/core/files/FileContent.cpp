/*
 * Low-level POSIX helpers for the file writers: finding a path's folder, creating a hidden
 * temporary beside a target, syncing a folder, writing a buffer completely, copying one
 * descriptor's contents to another, and renaming without overwriting. Errors come back as errno
 * values, or as text from WholeFile::reason, rather than being shown.
 */
#include "core/files/FileContent.h"

#include "core/WholeFile.h"
#include "core/files/FileDescriptor.h"

#include <vector>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

QByteArray folderOf(const QByteArray& path)
{
    // For example, "a/b/c.jpg" gives "a/b".
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

int makeHiddenTemporary(const QByteArray& target, QByteArray* path)
{
    const QByteArray name = target.mid(target.lastIndexOf('/') + 1);
    *path = folderOf(target) + "/." + name.left(200) + ".XXXXXX";
    // mkostemp fills in the six Xs in place and opens the file close-on-exec; the target's name is
    // cut to 200 bytes before the dot and the suffix are added.
    return ::mkostemp(path->data(), O_CLOEXEC);
}

void syncFolder(const QByteArray& folder)
{
    const FileDescriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that cannot be opened is skipped without any error being returned.
    if (fd.valid())
        ::fsync(fd.get());
}

int writeAll(int fd, const char* data, qint64 size, qint64 offset)
{
    while (size > 0) {
        // A negative offset writes at the file position; pwrite leaves the position alone, so the
        // offset is advanced by hand.
        const ssize_t written = offset < 0 ? ::write(fd, data, size_t(size)) : ::pwrite(fd, data, size_t(size), off_t(offset));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A write that takes nothing would loop forever, so it is reported as a full disk.
        if (written == 0)
            return ENOSPC;
        data += written;
        size -= written;
        if (offset >= 0)
            offset += written;
    }
    return 0;
}

int copyFileContent(int in, int out)
{
    // A clone shares the blocks (copy-on-write file systems): instant.
    if (::ioctl(out, FICLONE, in) == 0)
        return 0;

    bool inKernel = true;
    while (inKernel) {
        // Copies up to 1 GiB per call from each descriptor's current position and repeats until a
        // call gives 0 at end of file.
        const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
        if (copied > 0)
            continue;
        if (copied == 0)
            return 0;
        if (errno == EINTR)
            continue;
        // Not between these file systems: the offsets are where the kernel
        // left them, and the buffer takes over from there.
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF
            && errno != EPERM)
            return errno;
        // Only the listed errors are taken to mean the kernel copy is unsupported here; any other
        // error is returned above.
        inKernel = false;
    }

    // The 1 MiB buffer copy carries on from wherever the kernel copy stopped.
    std::vector<char> buffer(size_t(1) << 20);
    for (;;) {
        const ssize_t read = ::read(in, buffer.data(), buffer.size());
        if (read == 0)
            return 0;
        if (read < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (const int error = writeAll(out, buffer.data(), read); error != 0)
            return error;
    }
}

NoReplaceRename renameWithoutReplacing(const QByteArray& from, const QByteArray& to, QString* error)
{
    using Placed = NoReplaceRename;
    // RENAME_NOREPLACE makes the existence check and the rename one atomic step.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return Placed::Yes;
    if (errno == EEXIST)
        return Placed::Exists;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        *error = WholeFile::reason(errno);
        return Placed::Failed;
    }
    // A file system without the no-replace rename: a hard link fails on an
    // existing name just the same.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        // A successful link followed by removing the old name amounts to a rename.
        return Placed::Yes;
    }
    if (errno == EEXIST)
        return Placed::Exists;
    // Nor hard links (FAT): look, then rename.
    struct stat existing {};
    // lstat does not follow links, so any existing name, even a dangling symbolic link, counts as
    // taken.
    if (::lstat(to.constData(), &existing) == 0)
        return Placed::Exists;
    if (::rename(from.constData(), to.constData()) == 0)
        return Placed::Yes;
    *error = WholeFile::reason(errno);
    return Placed::Failed;
}
