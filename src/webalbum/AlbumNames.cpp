/*
 * Derives the file names of an album picture's low, medium and high resolution copies from the
 * path of the low copy, and finds a file on disk when only the letter case of its name may differ.
 * The name functions do string work only; findIgnoringCase is the one that looks at the file
 * system.
 */
#include "webalbum/AlbumNames.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kEndingLength = 6;  // "LR.jpg"

} // namespace

SiblingPaths SetSiblingPaths(const QString& lowPath)
{
    SiblingPaths paths;
    paths.low = lowPath;
    // A path shorter than the ending leaves both medium and high empty.
    if (lowPath.size() < kEndingLength)
        return paths;
    const QString stem = lowPath.left(lowPath.size() - kEndingLength);
    paths.medium = stem + QStringLiteral("MR.JPG");
    paths.high = stem + QStringLiteral("HR.JPG");
    return paths;
}

QString AlbumPictureNames::placedFolder() const
{
    return QDir(folder).filePath(QStringLiteral("Placed"));
}

AlbumPictureNames albumPictureNames(const QString& lowPath)
{
    AlbumPictureNames names;
    const qsizetype slash = lowPath.lastIndexOf(QLatin1Char('/'));
    // No slash gives an empty folder, and "/a.jpg" keeps "/" as its folder. Example
    // "/a/b/catLR.jpg": folder "/a/b", lowName "catLR.jpg", baseName "cat".
    names.folder = slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : lowPath.left(slash);
    names.lowName = lowPath.mid(slash + 1);
    names.baseName = names.lowName.left(qMax<qsizetype>(0, names.lowName.size() - kEndingLength));

    // Without a dot in the name, the whole path stands for the part before it.
    const qsizetype dot = lowPath.lastIndexOf(QLatin1Char('.'));
    const qsizetype end = dot > slash ? dot : lowPath.size();
    // For "/a/b/catLR.jpg" the dot is at 10, so the stem is the first 8 characters, "/a/b/cat",
    // and mediumSource is "/a/b/catMR.JPG". The slash + 1 floor keeps the whole folder when the
    // name is shorter than two characters.
    const QString stem = lowPath.left(qMax<qsizetype>(slash + 1, end - 2));
    names.mediumSource = stem + QStringLiteral("MR.JPG");
    names.highSource = stem + QStringLiteral("HR.JPG");
    return names;
}

QString findIgnoringCase(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return path;
    // The web copies are written with a lower-case ".jpg": try that first.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // Without a slash lastIndexOf gives -1, so any dot counts. A dot that stands only in a folder
    // name is skipped.
    if (dot > path.lastIndexOf(QLatin1Char('/'))) {
        const QString lowerEnding = path.left(dot) + path.mid(dot).toLower();
        if (lowerEnding != path && QFileInfo(lowerEnding).isFile())
            return lowerEnding;
    }
    const QDir folder = info.dir();
    const QString wanted = info.fileName();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
    // The first listed name that matches regardless of case wins.
    for (const QString& name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    }
    return {};
}
