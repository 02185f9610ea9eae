/*
 * Flushes before committing; a failed flush cancels, so the old file stays.
 */
#include "core/SaveFileCommit.h"

#include <QSaveFile>

bool commitSaveFile(QSaveFile& file)
{
    if (!file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
