#include "core/InPlaceWrite.h"

#include "core/AppPaths.h"
#include "core/files/FileContent.h"
#include "core/files/FileDescriptor.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The backup file: this line, then "<path length> <old size> <new size>
// <SHA-256 of the new content>\n", the file's path, and its old content.
constexpr char kMagic[] = "Lumivo save backup 1\n";
constexpr char kBackupSuffix[] = ".backup";
constexpr char kPartSuffix[] = ".part";

QByteArray digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// One backup per file: its name comes from the file's path.
QByteArray backupBase(const QByteArray& path, const QString& folder)
{
    return QFile::encodeName(folder) + '/' + QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex();
}

int readWhole(int fd, QByteArray* bytes)
{
    bytes->clear();
    QByteArray buffer(qsizetype(1) << 20, Qt::Uninitialized);
    for (off_t offset = 0;;) {
        const ssize_t read = ::pread(fd, buffer.data(), size_t(buffer.size()), offset);
        if (read < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (read == 0)
            return 0;
        bytes->append(buffer.constData(), read);
        offset += read;
    }
}

// The file's content becomes bytes, on the disk.
int putContent(int fd, const QByteArray& bytes)
{
    if (const int error = writeAll(fd, bytes.constData(), bytes.size(), 0); error != 0)
        return error;
    if (::ftruncate(fd, off_t(bytes.size())) != 0 || ::fsync(fd) != 0)
        return errno;
    return 0;
}

struct Backup {
    QByteArray path;
    qint64 newSize = 0;
    QByteArray newDigest;
    QByteArray old;
};

std::optional<Backup> parse(const QByteArray& content)
{
    const QByteArray magic(kMagic);
    if (!content.startsWith(magic))
        return std::nullopt;
    const qsizetype lineEnd = content.indexOf('\n', magic.size());
    if (lineEnd < 0)
        return std::nullopt;
    const QList<QByteArray> fields = content.mid(magic.size(), lineEnd - magic.size()).split(' ');
    if (fields.size() != 4)
        return std::nullopt;
    bool pathOk = false;
    bool oldOk = false;
    bool newOk = false;
    const qint64 pathLength = fields.at(0).toLongLong(&pathOk);
    const qint64 oldSize = fields.at(1).toLongLong(&oldOk);
    Backup backup;
    backup.newSize = fields.at(2).toLongLong(&newOk);
    backup.newDigest = fields.at(3);
    const qint64 start = lineEnd + 1;
    if (!pathOk || !oldOk || !newOk || pathLength <= 0 || start + pathLength + oldSize != content.size())
        return std::nullopt;
    backup.path = content.mid(start, pathLength);
    backup.old = content.mid(start + pathLength);
    return backup;
}

// Finishes the interrupted write the backup file belongs to and removes
// the backup. A backup another process is writing with (it holds a lock
// on it) is left alone, and so is one whose file cannot be written now.
void finish(const QByteArray& backupFile, const QString& folder)
{
    const FileDescriptor backupFd(::open(backupFile.constData(), O_RDONLY | O_CLOEXEC));
    if (!backupFd.valid() || ::flock(backupFd.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    QByteArray content;
    if (readWhole(backupFd.get(), &content) != 0)
        return;
    const std::optional<Backup> backup = parse(content);
    if (!backup)
        return;
    const FileDescriptor target(::open(backup->path.constData(), O_RDWR | O_CLOEXEC));
    if (!target.valid())
        return;
    QByteArray current;
    if (readWhole(target.get(), &current) != 0)
        return;
    const bool newArrived = current.size() == backup->newSize && digest(current) == backup->newDigest;
    if (!newArrived && current != backup->old && putContent(target.get(), backup->old) != 0)
        return;
    ::unlink(backupFile.constData());
    syncFolder(QFile::encodeName(folder));
}

} // namespace

namespace InPlaceWrite {

QString backupFolder()
{
    return AppPaths::fromEnvironment().programFile(QStringLiteral("SaveBackups"));
}

int write(int fd, const QByteArray& path, const QByteArray& bytes, const QString& folder)
{
    QByteArray old;
    if (const int error = readWhole(fd, &old); error != 0)
        return error;
    if (!QDir().mkpath(folder))
        return errno != 0 ? errno : EACCES;
    const QByteArray base = backupBase(path, folder);
    const QByteArray part = base + kPartSuffix;
    const QByteArray backup = base + kBackupSuffix;

    // The backup, complete and on the disk, before the file is touched. Its
    // lock keeps a recovery running meanwhile away from it.
    FileDescriptor out(::open(part.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!out.valid())
        return errno;
    const QByteArray header = QByteArray(kMagic) + QByteArray::number(path.size()) + ' '
                            + QByteArray::number(old.size()) + ' ' + QByteArray::number(bytes.size()) + ' '
                            + digest(bytes) + '\n' + path;
    int error = ::flock(out.get(), LOCK_EX) != 0 ? errno : 0;
    if (error == 0)
        error = writeAll(out.get(), header.constData(), header.size());
    if (error == 0)
        error = writeAll(out.get(), old.constData(), old.size());
    if (error == 0 && ::fsync(out.get()) != 0)
        error = errno;
    if (error == 0 && ::rename(part.constData(), backup.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(part.constData());
        return error;
    }
    syncFolder(QFile::encodeName(folder));

    error = putContent(fd, bytes);
    // Failed half way (a full disk): the old content goes back at once; if
    // even that fails, the backup stays for the next start.
    if (error != 0 && putContent(fd, old) != 0)
        return error;
    ::unlink(backup.constData());
    syncFolder(QFile::encodeName(folder));
    return error;
}

void recover(const QByteArray& path, const QString& folder)
{
    const QByteArray backup = backupBase(path, folder) + kBackupSuffix;
    struct stat info {};
    if (::lstat(backup.constData(), &info) == 0)
        finish(backup, folder);
}

void recoverAll(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        const QByteArray file = QFile::encodeName(dir.filePath(name));
        if (name.endsWith(QLatin1String(kBackupSuffix))) {
            finish(file, folder);
        } else if (name.endsWith(QLatin1String(kPartSuffix))) {
            // A backup never completed: its file was not touched. One being
            // written now is locked.
            const FileDescriptor part(::open(file.constData(), O_RDONLY | O_CLOEXEC));
            if (part.valid() && ::flock(part.get(), LOCK_EX | LOCK_NB) == 0)
                ::unlink(file.constData());
        }
    }
}

} // namespace InPlaceWrite
