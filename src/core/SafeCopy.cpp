#include "core/SafeCopy.h"

#include "core/PictureFile.h"
#include "core/SaveFileCommit.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace {

constexpr qint64 kChunkSize = qint64(1) << 20;

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// True when both names lead to one existing file (same device and inode).
bool isSameFile(const QString& first, const QString& second)
{
    std::error_code error;
    return std::filesystem::equivalent(fsPath(first), fsPath(second), error) && !error;
}

QString copyBytes(QFile& in, QSaveFile& out)
{
    QByteArray buffer(kChunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(buffer.data(), buffer.size());
        if (read < 0)
            return in.errorString();
        if (read == 0)
            return {};
        if (out.write(buffer.constData(), read) != read)
            return out.errorString();
    }
}

} // namespace

FileCopyResult copyFileSafely(const QString& source, const QString& target)
{
    FileCopyResult result;
    if (isSameFile(source, target)) {
        result.ok = true;
        result.sameFile = true;
        return result;
    }
    // Only a regular file of a picture's size is copied: a pipe or a device
    // would block the copy or never end.
    PictureFile sourceFile;
    if (!sourceFile.open(source, &result.error))
        return result;
    QFile& in = sourceFile.device();
    // The temporary file is removed again when the copy does not complete.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        result.error = out.errorString();
        return result;
    }
    const QString copyError = copyBytes(in, out);
    if (!copyError.isEmpty()) {
        out.cancelWriting();
        result.error = copyError;
        return result;
    }
    if (!commitSaveFile(out)) {
        result.error = out.errorString();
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
        result.error = QCoreApplication::translate("SafeCopy", "the copy has %1 bytes, the picture %2 bytes")
                           .arg(copySize).arg(sourceSize);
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
