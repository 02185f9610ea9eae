#include "core/Folders.h"

#include "core/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

// Error 52 and its description: a name the file system refuses.
const char* const kBadNameReason = "Bad file name or number";

enum class LevelResult { Exists, Created, BadName, Failed };

LevelResult makeLevel(const QString& level)
{
    if (QFileInfo(level).isDir())
        return LevelResult::Exists;
    const QByteArray name = QFile::encodeName(level);
    if (::mkdir(name.constData(), 0777) == 0)
        return LevelResult::Created;
    const int error = errno;
    if (error == EEXIST && QFileInfo(level).isDir())
        return LevelResult::Exists;  // made meanwhile by someone else
    if (error == ENAMETOOLONG || error == EINVAL || error == EILSEQ)
        return LevelResult::BadName;
    return LevelResult::Failed;
}

void reportBadName(const QString& path, Messages& messages)
{
    messages.show(QStringLiteral("CheckDir Err = 52 Error - ") + QLatin1String(kBadNameReason)
                      + QStringLiteral("- Invalid Directory ") + path,
                  Messages::Icon::None);
}

} // namespace

bool CheckDir(const QString& path, Messages& messages)
{
    if (path.isEmpty())
        return false;  // nothing to create, nothing to report
    // A NUL cannot reach the file system: the name would be cut short there.
    if (path.contains(QChar(0))) {
        reportBadName(path, messages);
        return false;
    }
    if (QFileInfo(path).isDir())
        return true;

    // Walk the levels from the left (/a, /a/b, /a/b/c), creating each
    // missing one. Levels made before a failing one stay.
    const QString native = QDir::fromNativeSeparators(path);
    const QStringList parts = native.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString level = native.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        level += part;
        switch (makeLevel(level)) {
        case LevelResult::Exists:
        case LevelResult::Created:
            break;
        case LevelResult::BadName:
            reportBadName(path, messages);
            return false;
        case LevelResult::Failed:
            return false;
        }
        level += QLatin1Char('/');
    }
    return QFileInfo(path).isDir();
}

QString GetSpecialFolderPath(SpecialFolder folder)
{
    switch (folder) {
    case SpecialFolder::MyPictures:
        return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    case SpecialFolder::Desktop:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    }
    return {};
}
