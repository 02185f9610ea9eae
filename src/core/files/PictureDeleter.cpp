#include "core/files/PictureDeleter.h"

#include "core/AppState.h"
#include "core/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr QFile::Permissions kOwnerOnly =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

bool ensureFolder(const QString& path, QFile::Permissions permissions)
{
    return QFileInfo(path).isDir() || QDir().mkdir(path, permissions);
}

// True for the system's reasons that mean the file may not be removed from
// its folder (no permission, a read-only or protected file system).
bool isAccessRefusal(const QString& reason)
{
    for (const int code : {EACCES, EPERM, EROFS}) {
        if (reason == QString::fromLocal8Bit(std::strerror(code)))
            return true;
    }
    return false;
}

// True when the file's folder refuses the removal of its entries: a
// read-only file system, a protected (immutable) folder, no permission.
bool folderRefusesRemoval(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0)
        return false;
    return errno == EACCES || errno == EPERM || errno == EROFS;
}

// False only when nothing at all is at the path (a dangling link counts).
bool anythingAt(const QString& path)
{
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(
        std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
    return status.type() != std::filesystem::file_type::not_found;
}

} // namespace

bool Trash::prepareHomeTrash(QString* error)
{
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString trash = dataFolder + QStringLiteral("/Trash");
    const bool ready = !dataFolder.isEmpty() && QDir().mkpath(dataFolder)
        && ensureFolder(trash, kOwnerOnly)
        && ensureFolder(trash + QStringLiteral("/files"), kOwnerOnly)
        && ensureFolder(trash + QStringLiteral("/info"), kOwnerOnly);
    if (!ready && error)
        *error = QStringLiteral("the trash folder ") + trash + QStringLiteral(" cannot be used");
    return ready;
}

bool Trash::moveToTrash(const QString& path, QString* pathInTrash, QString* error)
{
    if (!prepareHomeTrash(error))
        return false;
    QFile file(path);
    if (!file.moveToTrash()) {
        if (error)
            *error = file.errorString().isEmpty() ? QStringLiteral("the trash refused it") : file.errorString();
        return false;
    }
    // The file object now names the file in the trash.
    const QString target = file.fileName();
    // The trash must hold the file now under an absolute path; anything else
    // is a trash that was not set up, so the file goes back where it was.
    if (!QDir::isAbsolutePath(target) || !QFileInfo::exists(target) || anythingAt(path)) {
        if (!anythingAt(path) && QFileInfo::exists(target))
            QFile::rename(target, path);
        if (error)
            *error = QStringLiteral("the trash is not available");
        return false;
    }
    if (pathInTrash)
        *pathInTrash = target;
    return true;
}

namespace {

constexpr const char* kReadOnlyMessage = "The Picture is ReadOnly!";

// Sends the file to the trash; where the trash cannot take it, offers to
// delete it for good. True when its entry leaves the list: the file is in
// the trash, deleted, was already gone, or may not be removed at all
// ("The Picture is ReadOnly!", and the command goes on). False when the
// file stays and so does its entry (the user said No, or a failure that
// was shown).
bool disposeOf(const QString& path, Messages& messages, QString* pathInTrash)
{
    // A file that is already gone has nothing to trash: its entry just leaves.
    if (path.isEmpty() || !anythingAt(path))
        return true;
    // The picture may not be removed: said as such, and the command goes on.
    const auto readOnly = [&messages] {
        messages.show(QLatin1String(kReadOnlyMessage), Messages::Icon::None);
        return true;
    };
    // Nothing can take the file out of a folder that refuses it, and the
    // trash is not even tried: on read-only media that already holds a trash
    // folder, Qt's trash looks for a free name there for ever.
    if (folderRefusesRemoval(path))
        return readOnly();
    QString error;
    if (Trash::moveToTrash(path, pathInTrash, &error))
        return true;
    if (isAccessRefusal(error))
        return readOnly();
    // A volume without a usable trash (a card or stick where none can be
    // made, a home trash that is not a folder): the file can only go for good.
    const QString question = QStringLiteral("The picture ") + QDir::toNativeSeparators(path)
        + QStringLiteral(" cannot be moved to the trash. Delete it for good?");
    if (messages.ask(question, Messages::Buttons::YesNoDefaultNo, Messages::Icon::Question) != Messages::Answer::Yes)
        return false;
    QFile file(path);
    if (file.remove())
        return true;
    if (isAccessRefusal(file.errorString()))
        return readOnly();
    messages.show(QStringLiteral("The picture ") + QDir::toNativeSeparators(path)
                      + QStringLiteral(" could not be deleted (") + file.errorString()
                      + QStringLiteral("). It stays in the list."),
                  Messages::Icon::Warning);
    return false;
}

} // namespace

DeleteResult DeletePicture(AppState& state, Messages& messages)
{
    DeleteResult result;
    if (state.PictureCount <= 0) {
        messages.show(QLatin1String(kNoPicturesMessage), Messages::Icon::None);
        result.outcome = DeleteResult::Outcome::NoPictures;
        return result;
    }
    const int index = state.CurrentPicture;
    if (index < 0 || index >= state.PictureCount || index >= state.PictureList.size())
        return result;  // Nothing

    const QString path = state.PictureList.at(index);
    if (!disposeOf(path, messages, &result.pathInTrash)) {
        result.outcome = DeleteResult::Outcome::NotMoved;
        return result;
    }

    state.PictureList.removeAt(index);
    state.PictureCount -= 1;
    result.outcome = DeleteResult::Outcome::Deleted;
    result.beep = true;
    if (state.CurrentPicture == state.PictureCount)
        state.CurrentPicture = 0;
    if (state.PictureCount == 0) {
        result.listEmpty = true;
        return result;
    }
    result.status1 = QStringLiteral("%1\\%2").arg(state.CurrentPicture + 1).arg(state.PictureCount);
    result.showPath = state.PictureList.at(state.CurrentPicture);
    return result;
}
