// Runs one batch rename in its own process, so that a test can kill it at
// any of its renames: batchrename_run BASE PATH... (clashes answered OK).
#include "intake/BatchRename.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return 2;
    const QString base = arguments.takeFirst();
    const QList<BatchRename::RowResult> results = BatchRename::rename(arguments, base, [](const QString&) { return true; });
    for (const BatchRename::RowResult& result : results) {
        if (result.status != BatchRename::RowResult::Status::Renamed)
            return 1;
    }
    return 0;
}
