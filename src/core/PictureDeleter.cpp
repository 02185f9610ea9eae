#include "core/PictureDeleter.h"

#include "core/AppState.h"
#include "core/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

#include <cerrno>
#include <unistd.h>

namespace {

constexpr QFile::Permissions kOwnerOnly =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

bool ensureFolder(const QString& path, QFile::Permissions permissions)
{
    return QFileInfo(path).isDir() || QDir().mkdir(path, permissions);
}

// False only when nothing at all is at the path (a dangling link counts).
bool anythingAt(const QString& path)
{
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(
        std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
    return status.type() != std::filesystem::file_type::not_found;
}

// True when the picture may not be taken out of its folder: the folder or
// the file is write-protected (permissions, the immutable attribute, a
// read-only mount).
bool writeRefused(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const auto refused = [](const QByteArray& name) {
        return ::access(name.constData(), W_OK) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS);
    };
    return refused(folder) || refused(file);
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
    QString target;
    if (!QFile::moveToTrash(path, &target)) {
        if (error)
            *error = QStringLiteral("the trash refused it");
        return false;
    }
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
    // A file that is already gone has nothing to trash: its entry just leaves.
    if (!path.isEmpty() && anythingAt(path)) {
        QString error;
        if (!Trash::moveToTrash(path, &result.pathInTrash, &error)) {
            if (writeRefused(path))
                messages.show(QLatin1String(kReadOnlyMessage), Messages::Icon::None);
            else
                messages.show(QStringLiteral("The picture ") + path
                                  + QStringLiteral(" could not be moved to the trash (") + error
                                  + QStringLiteral("). It stays in the list."),
                              Messages::Icon::Warning);
            result.outcome = DeleteResult::Outcome::NotMoved;
            return result;
        }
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
