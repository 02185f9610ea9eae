/*
 * Builds the path of a file derived from a picture by joining a folder, the picture's base name
 * and a suffix.
 */
#include "core/files/DerivedNames.h"

#include <QFileInfo>

QString derivedBaseName(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    // The first dot is used, so a.b.jpg gives a; a leading dot, as in .hidden, gives an empty base
    // name.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString pathInFolder(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString derivedPath(const QString& folder, const QString& picture, const char* suffix)
{
    return pathInFolder(folder, derivedBaseName(picture) + QLatin1String(suffix));
}
