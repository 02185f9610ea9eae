#include "core/files/SafeCopy.h"
#include "core/pictures/PictureFile.h"
#include "core/WholeFile.h"
#include "core/files/FileDescriptor.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kChunkSize = qint64(1) << 20;

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// True when the target name itself is the source file (the same path, or a
// hard link to it). A symbolic link of that name is not the file: it is
// replaced like any other target.
bool isSameFile(const QString& source, const QString& target)
{
    struct stat from {};
    struct stat to {};
    return ::stat(QFile::encodeName(source).constData(), &from) == 0
        && ::lstat(QFile::encodeName(target).constData(), &to) == 0 && !S_ISLNK(to.st_mode)
        && from.st_dev == to.st_dev && from.st_ino == to.st_ino;
}

// Opens the source for reading; only a plain file is read (a pipe or a
// device would block or never end).
int openSource(const QString& source, mode_t* mode, QString* error)
{
    const int fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *error = WholeFile::reason(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *error = QStringLiteral("it is not a plain file");
        ::close(fd);
        return -1;
    }
    *mode = info.st_mode;
    return fd;
}

QString copyBytes(int in, ReplacingFile& out, const std::atomic_bool* cancelled)
{
    QByteArray buffer(kChunkSize, Qt::Uninitialized);
    for (;;) {
        if (cancelled && cancelled->load())
            return QStringLiteral("the copy was stopped");
        const ssize_t read = ::read(in, buffer.data(), size_t(buffer.size()));
        if (read < 0) {
            if (errno == EINTR)
                continue;
            return WholeFile::reason(errno);
        }
        if (read == 0)
            return {};
        if (!out.write(buffer.constData(), read))
            return out.error();
    }
}

} // namespace

FileCopyResult copyFileSafely(const QString& source, const QString& target, const std::atomic_bool* cancelled)
{
    FileCopyResult result;
    if (isSameFile(source, target)) {
        result.ok = true;
        result.sameFile = true;
        return result;
    }
    // Only a regular file of a picture's size is copied: a pipe or a device
    // would block the copy or never end.
    if (PictureFile check; !check.open(source, &result.error))
        return result;
    mode_t mode = 0;
    const FileDescriptor in(openSource(source, &mode, &result.error));
    if (!in.valid())
        return result;
    // The copy is readable by no more users than the picture.
    ReplacingFile out(target, ReplacingFile::Kind::Copy, WholeFile::copyPermissions(mode));
    if (!out.open()) {
        result.error = out.error();
        return result;
    }
    const QString copyError = copyBytes(in.get(), out, cancelled);
    if (!copyError.isEmpty()) {
        result.error = copyError;
        return result;
    }
    if (!out.commit()) {
        result.error = out.error();
        return result;
    }
    // Keeping the picture's date is a courtesy; a failure changes nothing else.
    std::error_code timeError;
    const auto modified = std::filesystem::last_write_time(fsPath(source), timeError);
    if (!timeError)
        std::filesystem::last_write_time(fsPath(target), modified, timeError);
    result.ok = true;
    return result;
}

FileMoveResult moveFileSafely(const QString& source, const QString& target)
{
    FileMoveResult result;
    const FileCopyResult copy = copyFileSafely(source, target);
    result.sameFile = copy.sameFile;
    if (!copy.ok) {
        result.error = copy.error;
        return result;
    }
    if (copy.sameFile) {
        // Moving a file onto itself: it already is where it should be.
        result.copied = true;
        return result;
    }
    const qint64 sourceSize = QFileInfo(source).size();
    const qint64 copySize = QFileInfo(target).size();
    if (sourceSize != copySize) {
        result.error = QStringLiteral("the copy has %1 bytes, the picture %2 bytes").arg(copySize).arg(sourceSize);
        return result;
    }
    result.copied = true;
    QFile original(source);
    if (!original.remove()) {
        result.error = original.errorString();
        return result;
    }
    result.sourceRemoved = true;
    return result;
}
