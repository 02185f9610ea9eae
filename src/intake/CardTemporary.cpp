#include "intake/CardTemporary.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kPart[] = ".part-";
constexpr int kHexDigits = 16;
constexpr int kAttempts = 5;

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when the descriptor is still the file of that name in the folder.
bool stillNamed(int fd, int folder, const char* name)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0
           && sameFile(open, named);
}

// The lock a copy holds on its temporary; a second transfer takes it only
// when no copy does. Locks are per open file, so two opens in one program
// exclude each other just as two programs do. The file is opened for
// writing because some network file systems lock only such files.
bool lockTemporary(int fd, bool wait)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

QByteArray randomTemporaryName(const QString& target)
{
    const QFileInfo info(target);
    const QString name = QStringLiteral(".%1%2%3")
                             .arg(info.fileName(), QLatin1String(kPart))
                             .arg(QRandomGenerator::global()->generate64(), kHexDigits, 16, QLatin1Char('0'));
    return QFile::encodeName(info.path() + QLatin1Char('/') + name);
}

} // namespace

CardTemporary::CardTemporary(const QString& target)
{
    for (int attempt = 0; attempt < kAttempts && !create(target); ++attempt) {
        if (!m_error.isEmpty())
            return;
    }
    if (!valid() && m_error.isEmpty())
        m_error = qt_error_string(EEXIST);
}

// One try with a fresh name: false with no error when the name was taken
// or the file was removed before it was locked (try again).
bool CardTemporary::create(const QString& target)
{
    m_path = randomTemporaryName(target);
    m_writing.reset(::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!m_writing.valid()) {
        if (errno != EEXIST)
            m_error = qt_error_string(errno);
        return false;
    }
    m_lock.reset(::open(m_path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!m_lock.valid() || !lockTemporary(m_lock.get(), true)) {
        // A file that cannot be locked here cannot be locked by a transfer
        // cleaning up either, and only a locked one is ever removed.
        m_lock.reset();
        return true;
    }
    // A transfer cleaning up may have taken the file between its making and
    // the lock: then it is gone, and the copy starts again with a new one.
    if (stillNamed(m_lock.get(), AT_FDCWD, m_path.constData()))
        return true;
    m_lock.reset();
    m_writing.reset();
    return false;
}

CardTemporary::~CardTemporary()
{
    const bool ours = valid() || m_closed;
    m_writing.reset();
    // Removed while the lock still holds, so that no one else can take it.
    if (ours && !m_placed)
        ::unlink(m_path.constData());
}

bool CardTemporary::finishWriting()
{
    m_closed = true;
    if (m_writing.close())
        return true;
    m_error = qt_error_string(errno);
    return false;
}

NoReplaceRename CardTemporary::placeAs(const QByteArray& target)
{
    const NoReplaceRename placed = renameWithoutReplacing(m_path, target, &m_error);
    m_placed = placed == NoReplaceRename::Yes;
    return placed;
}

bool CardTemporary::isTemporaryName(const QByteArray& name)
{
    const qsizetype suffix = qsizetype(sizeof(kPart) - 1) + kHexDigits;
    // A dot, at least one character of the target's name, the suffix.
    if (name.size() < 2 + suffix || !name.startsWith('.'))
        return false;
    const QByteArray tail = name.right(suffix);
    if (!tail.startsWith(kPart))
        return false;
    for (const char c : tail.mid(qsizetype(sizeof(kPart) - 1))) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

int CardTemporary::removeLeftovers(const QString& folder)
{
    FileDescriptor folderFd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.valid())
        return 0;
    DIR* listing = ::fdopendir(::dup(folderFd.get()));
    if (!listing)
        return 0;
    int removed = 0;
    while (const struct dirent* entry = ::readdir(listing)) {
        if (!isTemporaryName(QByteArray(entry->d_name)))
            continue;
        // Never a link, a pipe or a device, and never a file being written.
        FileDescriptor file(
            ::openat(folderFd.get(), entry->d_name, O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {};
        if (!file.valid() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)
            || !lockTemporary(file.get(), false) || !stillNamed(file.get(), folderFd.get(), entry->d_name))
            continue;
        if (::unlinkat(folderFd.get(), entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}
