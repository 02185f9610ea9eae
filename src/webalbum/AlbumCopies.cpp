/*
 * Stages the picture copies of an album page. copy() checks a target against copies already staged
 * and against the disk, writes the bytes into a hidden temporary file beside the target, and
 * records it in m_pending, indexed by target in m_byTarget. commit() fsyncs each temporary,
 * renames each into place without replacing an existing file, syncs each folder it touched once
 * and then empties both containers. drop() unlinks a temporary and clears its path, which marks
 * the entry as finished, and the destructor drops whatever commit() did not place.
 */
#include "webalbum/AlbumCopies.h"

#include "core/pictures/PictureFile.h"
#include "core/WholeFile.h"
#include "core/files/FileContent.h"
#include "core/files/FileDescriptor.h"
#include "webalbum/AlbumFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("AlbumCopies", text);
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString failedText(const QString& source, const QString& target, const QString& reason)
{
    return tr("%1 could not be copied to %2: %3").arg(native(source), native(target), reason);
}

QString clashText(const QString& source, const QString& target)
{
    return tr("%1 was not copied: %2 already exists and is another picture.").arg(native(source), native(target));
}

} // namespace

AlbumCopies::AlbumCopies() = default;

AlbumCopies::~AlbumCopies()
{
    // Entries that commit() placed already have an empty temporary, so only copies that were never
    // committed are unlinked here.
    for (Pending& pending : m_pending)
        drop(pending);
}

void AlbumCopies::drop(Pending& pending)
{
    if (!pending.temporary.isEmpty()) {
        ::unlink(pending.temporary.constData());
        pending.temporary.clear();
    }
}

QString AlbumCopies::copy(const QString& source, const QString& target)
{
    // The target is already staged in this batch: the same picture again needs nothing, while a
    // different picture is a clash, because the earlier staged copy keeps the target.
    if (const auto pending = m_byTarget.constFind(target); pending != m_byTarget.cend()) {
        const QString& earlier = m_pending.at(size_t(*pending)).source;
        if (AlbumFiles::sameFile(source, earlier) || AlbumFiles::sameContent(source, earlier))
            return {};
        return clashText(source, target);
    }
    // A target on disk that is the source itself or holds the same bytes counts as already done;
    // anything else is refused rather than overwritten.
    if (QFileInfo::exists(target)) {
        if (AlbumFiles::sameFile(source, target) || AlbumFiles::sameContent(source, target))
            return {};
        return clashText(source, target);
    }
    const auto failed = [&](int errorNumber) { return failedText(source, target, WholeFile::reason(errorNumber)); };

    // Only a plain file of a picture's size is read: a pipe or a device would
    // block the copy or never end.
    const FileDescriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!in.valid())
        return failed(errno);
    struct stat info {};
    // A failed fstat gives the same "not a picture file" text as a wrong type or size, not the
    // reason from its errno.
    if (::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > PictureFile::kMaxBytes)
        return failedText(source, target, tr("it is not a picture file."));
    QByteArray temporary;
    // temporary receives the encoded path of the hidden file, which the rename and any later
    // unlink need.
    FileDescriptor out(makeHiddenTemporary(QFile::encodeName(target), &temporary));
    if (!out.valid())
        return failed(errno);
    // A copy is readable by no more users than its picture.
    int error = ::fchmod(out.get(), mode_t(WholeFile::copyPermissions(info.st_mode))) == 0
                    ? copyFileContent(in.get(), out.get())
                    : errno;
    if (error == 0) {
        // The copy keeps the picture's date; a failure changes nothing else.
        const struct timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
        ::futimens(out.get(), times);
    }
    // close can report a write error late; it is taken only when nothing failed before, so the
    // first cause is the one reported.
    if (!out.close() && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return failed(error);
    }
    // The index is m_pending's size before the push_back, which is the position of the new entry;
    // the third copy staged gets index 2.
    m_byTarget.insert(target, qsizetype(m_pending.size()));
    m_pending.push_back({source, target, temporary});
    return {};
}

QStringList AlbumCopies::commit()
{
    QStringList problems;
    // First the content of every copy, so that no name ever shows a part of one.
    for (Pending& pending : m_pending) {
        // The write descriptors are closed by now, so each temporary is reopened by its path to be
        // fsynced.
        const FileDescriptor fd(::open(pending.temporary.constData(), O_RDONLY | O_CLOEXEC));
        // The errno comes from open when the descriptor is invalid, otherwise from fsync; 0 means
        // the content is durable.
        const int error = !fd.valid() ? errno : ::fsync(fd.get()) == 0 ? 0 : errno;
        if (error != 0) {
            problems.append(failedText(pending.source, pending.target, WholeFile::reason(error)));
            // A dropped entry has an empty temporary, so the rename pass below skips it.
            drop(pending);
        }
    }
    // Then the names, and each folder once.
    QSet<QByteArray> folders;
    for (Pending& pending : m_pending) {
        if (pending.temporary.isEmpty())
            continue;
        const QByteArray target = QFile::encodeName(pending.target);
        QString reason;
        const NoReplaceRename placed = renameWithoutReplacing(pending.temporary, target, &reason);
        if (placed == NoReplaceRename::Failed) {
            problems.append(failedText(pending.source, pending.target, reason));
        } else if (placed == NoReplaceRename::Exists && !AlbumFiles::sameContent(pending.source, pending.target)) {
            problems.append(clashText(pending.source, pending.target));
        }
        // A copy of the same picture that appeared meanwhile will do.
        if (placed != NoReplaceRename::Yes) {
            drop(pending);
            continue;
        }
        // Cleared once the rename succeeded, so no later drop unlinks that temporary path.
        pending.temporary.clear();
        folders.insert(folderOf(target));
    }
    // Each folder is synced once, after all the renames; five copies placed in one folder lead to
    // a single sync.
    for (const QByteArray& folder : std::as_const(folders))
        syncFolder(folder);
    // Both containers are cleared together, so no index in m_byTarget is left pointing into an
    // emptied m_pending.
    m_pending.clear();
    m_byTarget.clear();
    return problems;
}
