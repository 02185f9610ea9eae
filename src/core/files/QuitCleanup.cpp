/*
 * Runs the quit-time work: deleting recorded e-mail copies that lie in send-list button folders,
 * then saving the picture list as the last pictures. CleanUpEmailCopies reads the ledger once,
 * matches each recorded path's canonical folder against each flagged button's canonical folder,
 * and rewrites the ledger with what is left. RunQuit calls it only when the CleanUpEmail flag is
 * set, and saves the list either way.
 */
#include "core/files/QuitCleanup.h"

#include "core/AppState.h"
#include "core/files/EmailCopyLedger.h"
#include "core/files/PlayListFile.h"
#include "core/settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool isEmailCopyName(const QString& fileName)
{
    return fileName.endsWith(QLatin1String("em.jpg"), Qt::CaseInsensitive);
}

// The folder's canonical path, or empty when it does not exist.
QString canonicalFolder(const QString& folder)
{
    const QFileInfo info(folder);
    // The canonical form resolves links and relative parts, so it compares equal with
    // folderOfFile's result for the same folder.
    return !folder.isEmpty() && info.isDir() ? info.canonicalFilePath() : QString();
}

// The canonical folder a file lies in, or empty when the file is gone.
QString folderOfFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? QFileInfo(info.absolutePath()).canonicalFilePath() : QString();
}

} // namespace

QuitReport CleanUpEmailCopies(const QList<UserButton>& buttons, EmailCopyLedger& ledger)
{
    QuitReport report;
    report.cleanedUp = true;
    const QStringList recorded = ledger.entries();
    // Starts at 1 because element 0 of buttons is unused.
    for (qsizetype k = 1; k < buttons.size(); ++k) {
        if (!buttons.at(k).sendList)
            continue;
        const QString folder = canonicalFolder(buttons.at(k).path);
        if (folder.isEmpty())
            continue;  // a folder that is gone has nothing to clean
        for (const QString& copy : recorded) {
            // Copies already deleted are skipped, so two buttons on one folder never delete twice.
            if (report.deleted.contains(copy) || !isEmailCopyName(QFileInfo(copy).fileName())
                || folderOfFile(copy) != folder)
                continue;
            if (QFile::remove(copy)) {
                report.deleted.append(copy);
                // A copy whose delete failed under an earlier button but succeeded now leaves
                // notDeleted.
                report.notDeleted.removeAll(copy);
            } else if (!report.notDeleted.contains(copy))
                report.notDeleted.append(copy);
        }
    }
    QStringList kept;
    for (const QString& copy : recorded) {
        // Copies that were deleted or are gone leave the ledger; failed deletes stay recorded.
        if (!report.deleted.contains(copy) && QFileInfo::exists(copy))
            kept.append(copy);
    }
    ledger.replace(kept);
    return report;
}

QuitReport RunQuit(const AppState& state, SettingsStore& settings, const AppPaths& appPaths,
                   EmailCopyLedger& ledger, Messages& messages)
{
    QuitReport report;
    if (settings.flag(QStringLiteral("CleanUpEmail")))
        report = CleanUpEmailCopies(state.Buttons, ledger);
    // Clamps the count: a negative PictureCount saves nothing, and one past the list size saves
    // the whole list.
    const int count = qBound(0, state.PictureCount, int(state.PictureList.size()));
    report.lastPicturesSaved = SaveLastPictures(state.PictureList.mid(0, count), appPaths, messages);
    return report;
}
