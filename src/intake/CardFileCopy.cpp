#include "intake/CardFileCopy.h"

#include "core/WholeFile.h"
#include "core/files/FileContent.h"
#include "intake/CardNames.h"
#include "intake/CardTemporary.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cerrno>

#include <fcntl.h>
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

} // namespace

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
    if (const int error = copyFileContent(in.get(), temporary.fd()); error != 0) {
        result.error = reason(error);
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
    syncFolder(folderOf(targetName));
    in.reset();
    if (::unlink(sourceName.constData()) != 0) {
        result.outcome = CardCopyResult::Outcome::SourceKept;
        result.error = reason(errno);
        return result;
    }
    result.outcome = CardCopyResult::Outcome::Moved;
    return result;
}
