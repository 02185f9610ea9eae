/*
 * Lists what a card walk finds. foldersBelow() checks the root while following links, then walk()
 * recurses depth first, sorting each level's visible names before descending. A set of device and
 * inode pairs keeps any folder from being entered twice. Every name passes through CardNames, so
 * bytes that are not UTF-8 still reach open() unchanged.
 */
#include "intake/CardScan.h"

#include "intake/CardNames.h"
#include "picking/PathOrder.h"

#include <QDir>

#include <set>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>

namespace {

using FolderId = std::pair<dev_t, ino_t>;

// The folder's identity; false when the path is no folder. A symbolic link
// counts as a folder only where links are followed (the starting folder).
bool folderId(const QString& path, bool followLink, FolderId* id)
{
    struct stat info {};
    const QByteArray name = CardNames::encode(path);
    // lstat inside the walk, so a link to a folder is not a folder there; stat only for the root.
    const int status = followLink ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info);
    if (status != 0 || !S_ISDIR(info.st_mode))
        return false;
    *id = {info.st_dev, info.st_ino};
    return true;
}

bool isPlainFile(const QString& path)
{
    struct stat info {};
    return ::stat(CardNames::encode(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The names in the folder but hidden ones (starting with a dot), as
// CardNames text, so that a name that is not UTF-8 can still be opened.
QStringList visibleNames(const QString& folder)
{
    QStringList names;
    DIR* listing = ::opendir(CardNames::encode(folder).constData());
    if (!listing)
        return names;
    while (const struct dirent* entry = ::readdir(listing)) {
        // The dot test also drops readdir's "." and ".." entries; a folder that cannot be opened
        // lists nothing.
        if (entry->d_name[0] != '.')
            names.append(CardNames::decode(QByteArray(entry->d_name)));
    }
    ::closedir(listing);
    return names;
}

void walk(const QString& folder, std::set<FolderId>& seen, QStringList& found)
{
    const QStringList names = CardScan::sortedCaseIgnored(visibleNames(folder));
    for (const QString& name : names) {
        const QString path = joined(folder, name);
        FolderId id;
        // insert().second is false for a folder already met, which stops the loop a bind mount of
        // an upper folder would otherwise make.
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
    // The root's own id is seeded, so a mount of the root inside itself is skipped as well.
    seen.insert(rootId);
    walk(QDir::cleanPath(root), seen, found);
    return found;
}

QStringList filesWithExtension(const QString& folder, const QString& extension)
{
    QStringList paths;
    if (extension.isEmpty())
        return paths;
    const QString base = QDir::cleanPath(folder);
    const QString suffix = QLatin1Char('.') + extension;
    QStringList names;
    for (const QString& name : visibleNames(base)) {
        // Extensions match case ignored, so "IMG_1.JPG" matches "jpg", but a name must be longer
        // than the suffix. stat follows links, so a link to a plain file is listed.
        if (name.size() > suffix.size() && name.endsWith(suffix, Qt::CaseInsensitive)
            && isPlainFile(joined(base, name)))
            names.append(name);
    }
    for (const QString& name : sortedCaseIgnored(names))
        paths.append(joined(base, name));
    return paths;
}

QStringList filesInFolders(const QStringList& folders, const QString& extension)
{
    QStringList paths;
    for (const QString& folder : folders)
        paths += filesWithExtension(folder, extension);
    // The folder order given is not kept: the merged list is sorted again by full path.
    return sortedCaseIgnored(paths);
}

} // namespace CardScan
