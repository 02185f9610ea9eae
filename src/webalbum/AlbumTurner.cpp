/*
 * Turns an album picture and its medium and high resolution siblings by quarter turns, one file
 * after another. turnVersions works out the sibling paths from the low path and passes each file
 * to turnFile, which reads the file, turns it and saves it over the same path, giving an empty
 * text on success or a message. The low file goes first and its turned image is kept in the result
 * for the preview; the medium and high files are then looked up in any letter case and turned the
 * same way. The first message returned ends the work, and that message becomes the result's error.
 */
#include "webalbum/AlbumTurner.h"

#include "core/pictures/ImageEdit.h"
#include "core/pictures/PictureSaver.h"
#include "core/pictures/PictureTurns.h"
#include "webalbum/AlbumNames.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("AlbumTurner", text);
}

// Gives an empty text on success, or a translated message naming the path with native separators.
// turned receives the turned image before the save is tried, so it is set even when only the save
// fails.
QString turnFile(const QString& path, int quarters, QImage* turned)
{
    QString error;
    const QImage picture = ImageEdit::readPicture(path, &error);
    if (picture.isNull())
        return tr("%1 could not be read: %2").arg(QDir::toNativeSeparators(path), error);
    *turned = PictureTurns::turned(picture, quarters);
    // A null image from the turn is reported as a picture too large to turn, and nothing is saved.
    if (turned->isNull())
        return tr("%1 is too large to be turned.").arg(QDir::toNativeSeparators(path));
    if (!PictureSaver::saveOver(*turned, path, AlbumTurner::kQuality, &error))
        return tr("%1 could not be saved: %2").arg(QDir::toNativeSeparators(path), error);
    return {};
}

} // namespace

namespace AlbumTurner {

AlbumTurn turnVersions(const QString& lowPath, int quarters)
{
    AlbumTurn result;
    if (lowPath.isEmpty()) {
        result.error = tr("No picture is shown in the preview.");
        return result;
    }
    const SiblingPaths paths = SetSiblingPaths(lowPath);
    // The low file goes first; if it fails, the medium and high files are left as they are.
    result.error = turnFile(paths.low, quarters, &result.turnedLow);
    if (!result.error.isEmpty())
        return result;
    // Each sibling path is paired with its own untranslated message, which tr looks up only when
    // that version is missing.
    const struct {
        QString path;
        const char* missing;
    } versions[] = {
        {paths.medium, "The medium resolution version %1 is missing."},
        {paths.high, "The high resolution version %1 is missing."},
    };
    for (const auto& version : versions) {
        // An empty sibling path skips the lookup and counts as missing. Otherwise an empty result
        // from findIgnoringCase means no file matched in any letter case.
        const QString path = version.path.isEmpty() ? QString() : findIgnoringCase(version.path);
        if (path.isEmpty()) {
            result.error = tr(version.missing).arg(QDir::toNativeSeparators(version.path));
            return result;
        }
        // The medium and high images are dropped after saving; only the low one goes back for the
        // preview.
        QImage turned;
        result.error = turnFile(path, quarters, &turned);
        if (!result.error.isEmpty())
            return result;
    }
    return result;
}

} // namespace AlbumTurner
