#include "intake/CardScan.h"

#include "picking/PathOrder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <set>
#include <utility>

#include <sys/stat.h>

namespace {

using FolderId = std::pair<dev_t, ino_t>;

// The folder's identity; false when the path is no folder. A symbolic link
// counts as a folder only where links are followed (the starting folder).
bool folderId(const QString& path, bool followLink, FolderId* id)
{
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    const int status = followLink ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info);
    if (status != 0 || !S_ISDIR(info.st_mode))
        return false;
    *id = {info.st_dev, info.st_ino};
    return true;
}

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

void walk(const QString& folder, std::set<FolderId>& seen, QStringList& found)
{
    const QStringList names = CardScan::sortedCaseIgnored(
        QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort));
    for (const QString& name : names) {
        const QString path = joined(folder, name);
        FolderId id;
        if (!folderId(path, false, &id) || !seen.insert(id).second)
            continue;
        found.append(path);
        walk(path, seen, found);
    }
}

} // namespace

namespace CardScan {

QStringList sortedCaseIgnored(QStringList names)
{
    return PathOrder().sorted(names);
}

QStringList foldersBelow(const QString& root)
{
    QStringList found;
    std::set<FolderId> seen;
    FolderId rootId;
    if (!folderId(root, true, &rootId))
        return found;
    seen.insert(rootId);
    walk(QDir::cleanPath(root), seen, found);
    return found;
}

QStringList filesWithExtension(const QString& folder, const QString& extension)
{
    QStringList paths;
    if (extension.isEmpty())
        return paths;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    QStringList names;
    for (const QFileInfo& entry : entries) {
        if (entry.suffix().compare(extension, Qt::CaseInsensitive) == 0 && entry.isFile())
            names.append(entry.fileName());
    }
    const QString base = QDir::cleanPath(folder);
    for (const QString& name : sortedCaseIgnored(names))
        paths.append(joined(base, name));
    return paths;
}

QStringList filesInFolders(const QStringList& folders, const QString& extension)
{
    QStringList paths;
    for (const QString& folder : folders)
        paths += filesWithExtension(folder, extension);
    return sortedCaseIgnored(paths);
}

} // namespace CardScan
