#include "webalbum/AlbumCopies.h"

#include "core/pictures/PictureFile.h"
#include "core/WholeFile.h"
#include "core/files/FileContent.h"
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

} // namespace

AlbumCopies::AlbumCopies() = default;

AlbumCopies::~AlbumCopies()
{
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
    const auto clash = [&] {
        return tr("%1 was not copied: %2 already exists and is another picture.").arg(native(source), native(target));
    };
    if (const auto pending = m_byTarget.constFind(target); pending != m_byTarget.cend()) {
        const QString& earlier = m_pending.at(size_t(*pending)).source;
        if (AlbumFiles::sameFile(source, earlier) || AlbumFiles::sameContent(source, earlier))
            return {};
        return clash();
    }
    if (QFileInfo::exists(target)) {
        if (AlbumFiles::sameFile(source, target) || AlbumFiles::sameContent(source, target))
            return {};
        return clash();
    }
    const auto failed = [&](int errorNumber) {
        return tr("%1 could not be copied to %2: %3").arg(native(source), native(target), WholeFile::reason(errorNumber));
    };

    // Only a plain file of a picture's size is read: a pipe or a device would
    // block the copy or never end.
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0)
        return failed(errno);
    struct stat info {};
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > PictureFile::kMaxBytes) {
        ::close(in);
        return tr("%1 could not be copied to %2: it is not a picture file.").arg(native(source), native(target));
    }
    QByteArray temporary;
    const int out = makeHiddenTemporary(QFile::encodeName(target), &temporary);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return failed(error);
    }
    // A copy is readable by no more users than its picture.
    int error = ::fchmod(out, mode_t(WholeFile::copyPermissions(info.st_mode))) == 0 ? copyFileContent(in, out) : errno;
    ::close(in);
    if (error == 0) {
        // The copy keeps the picture's date; a failure changes nothing else.
        const struct timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
        ::futimens(out, times);
    }
    if (::close(out) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return failed(error);
    }
    m_byTarget.insert(target, qsizetype(m_pending.size()));
    m_pending.push_back({source, target, temporary});
    return {};
}

QStringList AlbumCopies::commit()
{
    QStringList problems;
    // First the content of every copy, so that no name ever shows a part of one.
    for (Pending& pending : m_pending) {
        const int fd = ::open(pending.temporary.constData(), O_RDONLY | O_CLOEXEC);
        const int error = fd < 0 ? errno : ::fsync(fd) == 0 ? 0 : errno;
        if (fd >= 0)
            ::close(fd);
        if (error != 0) {
            problems.append(tr("%1 could not be copied to %2: %3")
                                .arg(native(pending.source), native(pending.target), WholeFile::reason(error)));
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
            problems.append(tr("%1 could not be copied to %2: %3")
                                .arg(native(pending.source), native(pending.target), reason));
        } else if (placed == NoReplaceRename::Exists && !AlbumFiles::sameContent(pending.source, pending.target)) {
            problems.append(tr("%1 was not copied: %2 already exists and is another picture.")
                                .arg(native(pending.source), native(pending.target)));
        }
        // A copy of the same picture that appeared meanwhile will do.
        if (placed != NoReplaceRename::Yes) {
            drop(pending);
            continue;
        }
        pending.temporary.clear();
        folders.insert(folderOf(target));
    }
    for (const QByteArray& folder : std::as_const(folders))
        syncFolder(folder);
    m_pending.clear();
    m_byTarget.clear();
    return problems;
}
