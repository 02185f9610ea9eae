#include "core/files/PlayListPictures.h"

#include "core/files/PlayListFile.h"


QStringList playListPictures(const QString& playListPath)
{
    // Every line as it stands: a picture on a drive that is not mounted now
    // stays in the list and reports its load error when it is shown.
    return PlayListFile::read(playListPath);
}

bool isPlayListPath(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? path : path.mid(dot + 1);
    return extension.compare(QLatin1String("LST"), Qt::CaseInsensitive) == 0;
}
