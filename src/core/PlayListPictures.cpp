/*
 * Reads a play list and keeps only its lines that are absolute paths of existing files, and
 * recognises a play list path by its extension.
 */
#include "core/PlayListPictures.h"

#include "core/PlayListFile.h"

#include <QDir>
#include <QFileInfo>

QStringList playListPictures(const QString& playListPath)
{
    QStringList pictures;
    for (const QString& line : PlayListFile::read(playListPath)) {
        // Relative lines, folders and missing files are dropped without error.
        if (QDir::isAbsolutePath(line) && QFileInfo(line).isFile())
            pictures.append(line);
    }
    return pictures;
}

bool isPlayListPath(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A path without a dot is compared whole, so a bare name LST also counts; photos/a.lst gives
    // lst and matches.
    const QString extension = dot < 0 ? path : path.mid(dot + 1);
    return extension.compare(QLatin1String("LST"), Qt::CaseInsensitive) == 0;
}
