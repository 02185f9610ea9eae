/*
 * Lists the support files an album page needs from its template folder and copies the ones present
 * next to the page. Every listed name is located through resolveIgnoringCase, which walks the path
 * one part at a time, tries the exact name first and otherwise scans the folder for a
 * case-insensitive match. existingSupportFiles and CopyWebSupportFiles both walk supportFiles in
 * its listed order. Copying uses each name as found on disk, and gathers failures rather than
 * stopping at the first one.
 */
#include "webalbum/WebSupportFiles.h"

#include "webalbum/AlbumFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace WebSupportFiles {

const QStringList& supportFiles()
{
    static const QStringList files = {
        QStringLiteral("Images/print_window.gif"), QStringLiteral("Images/close_window.gif"),
        QStringLiteral("view_image.html"),         QStringLiteral("scripts/lmv.js"),
        QStringLiteral("scripts/style_sheet.css"), QStringLiteral("Images/Home-Back.gif"),
        QStringLiteral("Images/bg-stripe.gif"),
    };
    return files;
}

QString resolveIgnoringCase(const QString& folder, const QString& relativePath)
{
    QString path = folder;
    const QStringList parts = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // The last part must be a file; every earlier part must be a folder.
        const bool last = i + 1 == parts.size();
        const QDir dir(path);
        const QString exact = dir.filePath(parts.at(i));
        const QFileInfo exactInfo(exact);
        // The exact name is tried first; only on a miss is the folder listed.
        if (last ? exactInfo.isFile() : exactInfo.isDir()) {
            path = exact;
            continue;
        }
        // Hidden entries are included, and the first case-insensitive match in listing order wins.
        const QStringList names = dir.entryList((last ? QDir::Files : QDir::Dirs) | QDir::Hidden | QDir::NoDotAndDotDot);
        QString found;
        for (const QString& name : names) {
            if (name.compare(parts.at(i), Qt::CaseInsensitive) == 0) {
                found = dir.filePath(name);
                break;
            }
        }
        if (found.isEmpty())
            return {};
        path = found;
    }
    return path;
}

QStringList existingSupportFiles(const QString& templateFolder)
{
    QStringList files;
    for (const QString& relative : supportFiles()) {
        const QString source = resolveIgnoringCase(templateFolder, relative);
        if (!source.isEmpty())
            files.append(source);
    }
    return files;
}

QStringList CopyWebSupportFiles(const QString& outputFolder, const QString& templateFolder,
                                const QStringList& protectedFiles)
{
    QStringList failures;
    const QDir output(outputFolder);
    const QDir templates(templateFolder);
    for (const QString& relative : supportFiles()) {
        const QString source = resolveIgnoringCase(templateFolder, relative);
        if (source.isEmpty())
            continue;
        // The target keeps the found spelling: "images/bg-stripe.gif" found for
        // "Images/bg-stripe.gif" is copied as "images/bg-stripe.gif".
        const QString target = output.filePath(templates.relativeFilePath(source));
        // If the target's folder cannot be created, the failure is recorded and only this file is
        // skipped.
        if (!output.mkpath(QFileInfo(target).absolutePath())) {
            failures.append(QCoreApplication::translate("WebSupportFiles", "The folder %1 could not be created.")
                                .arg(QDir::toNativeSeparators(QFileInfo(target).absolutePath())));
            continue;
        }
        const QString error = AlbumFiles::copySupportFile(source, target, protectedFiles);
        if (!error.isEmpty())
            failures.append(error);
    }
    return failures;
}

} // namespace WebSupportFiles
