/*
 * Rules of the album window that work on plain values and return text: the browser's file patterns
 * at opening and after a type box click, the folder to open at, the folder to remember, and the
 * texts for what OK still lacks. None of these functions touches a widget, so each can be checked
 * on its own.
 */
#include "webalbum/AlbumWindowRules.h"

#include "webalbum/AlbumPageGenerator.h"

#include <QCoreApplication>

namespace {

// The text before its last "/", when there is one after the first character.
QString cutAtLastSlash(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Example: "C:/pics/a.jpg" gives "C:/pics". A path with no slash, or whose only slash is its
    // first character such as "/a", is kept whole.
    return slash > 0 ? path.left(slash) : path;
}

} // namespace

namespace AlbumWindowRules {

QString openingPattern(bool jpg, bool gif)
{
    // The pattern builder of the type boxes, then the window's own text.
    QString builder = QStringLiteral("*.lnk ");
    if (jpg)
        builder = QStringLiteral("*.Jpg ");
    if (gif)
        builder += QStringLiteral(" *.GIF ");
    // The builder's text survives only when jpg is false. With gif alone this gives "*.lnk  *.GIF
    // *LR.GIF", double blank included; with jpg the text restarts at "*LR.Jpg ".
    QString text = builder;
    if (jpg)
        text = QStringLiteral("*LR.Jpg ");
    if (gif)
        text += QStringLiteral("*LR.GIF ");
    return text.trimmed();
}

QString clickPattern(bool jpg, bool gif)
{
    QString text;
    if (jpg)
        text += QStringLiteral("*LR.Jpg ");
    if (gif)
        text += QStringLiteral("*LR.GIF ");
    // With no box ticked the view falls back to "*.lnk". With both ticked it gives "*LR.Jpg
    // *LR.GIF".
    return text.isEmpty() ? QStringLiteral("*.lnk") : text.trimmed();
}

QString startFolder(const QString& recentCwp)
{
    // Values of two characters or fewer, or values without a slash, give empty, so the panel keeps
    // its own start.
    if (recentCwp.size() <= 2 || !recentCwp.contains(QLatin1Char('/')))
        return {};
    const qsizetype slash = recentCwp.lastIndexOf(QLatin1Char('/'));
    // Example: "C:/pics/old" gives "C:/pics", and "/x" gives "/" rather than an empty text.
    return slash == 0 ? QStringLiteral("/") : recentCwp.left(slash);
}

QString recentCwpToSave(const QString& firstItemPath, const QString& startFolderText)
{
    if (!firstItemPath.isEmpty())
        return cutAtLastSlash(firstItemPath);
    const qsizetype slash = startFolderText.lastIndexOf(QLatin1Char('/'));
    // Example: a start folder of "C:/pics" is saved as "C:". A text without a slash is saved
    // unchanged.
    return slash >= 0 ? startFolderText.left(slash) : startFolderText;
}

QStringList missingForPage(bool albumEmpty, const QString& outputFolder)
{
    QStringList missing;
    if (albumEmpty) {
        missing.append(QCoreApplication::translate(
            "AlbumWindowRules", "The album has no pictures yet: select pictures on the left and add them with "
                                "\"Add >>>\" or \"Add All >>>\"."));
    }
    // An output folder of blanks only counts as missing. The pictures text, when present, comes
    // before this one.
    if (outputFolder.trimmed().isEmpty())
        missing.append(AlbumPageGenerator::noOutputFolderText());
    return missing;
}

} // namespace AlbumWindowRules
