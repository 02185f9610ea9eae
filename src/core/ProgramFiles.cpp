/*
 * Copies installed files into the user's program folder and never overwrites what is already
 * there. InstallProgramFiles runs CopyMissingFiles first for the data folder's images folder, then
 * for its Templates folder when that exists. CopyMissingFiles walks the source tree, copies each
 * file whose relative path is missing in the target, and makes the copy writable for its owner.
 * The first failure ends the whole run: fail fills errorText when one is given and returns false.
 */
#include "core/ProgramFiles.h"

#include "core/AppPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

bool fail(QString* errorText, const QString& text)
{
    if (errorText)
        *errorText = text;
    return false;
}

} // namespace

bool CopyMissingFiles(const QString& sourceFolder, const QString& targetFolder, QString* errorText)
{
    const QDir source(sourceFolder);
    if (!source.exists()) {
        return fail(errorText, QStringLiteral("The installed folder %1 is missing.")
                                   .arg(QDir::toNativeSeparators(sourceFolder)));
    }
    const QDir target(targetFolder);
    // Making "." creates targetFolder with any missing parents, and it also succeeds when the
    // folder already exists.
    if (!target.mkpath(QStringLiteral("."))) {
        return fail(errorText, QStringLiteral("The folder %1 could not be created.")
                                   .arg(QDir::toNativeSeparators(targetFolder)));
    }

    // Hidden files are included; only files are listed, so empty source folders are not recreated.
    QDirIterator it(sourceFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        // With source images and file images/bar/a.png, the relative path bar/a.png is placed
        // under targetFolder.
        const QString relative = source.relativeFilePath(from);
        const QString to = target.filePath(relative);
        if (QFileInfo::exists(to))
            continue;
        // Parent folders are made for each file because the iterator yields no folder entries.
        if (!QDir().mkpath(QFileInfo(to).absolutePath())) {
            return fail(errorText, QStringLiteral("The folder %1 could not be created.")
                                       .arg(QDir::toNativeSeparators(QFileInfo(to).absolutePath())));
        }
        // QFile::copy writes a temporary file and renames it, so a failed
        // copy leaves no partial file that a later start would keep.
        QFile file(from);
        if (!file.copy(to)) {
            return fail(errorText, QStringLiteral("%1 could not be copied to %2: %3")
                                       .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to),
                                            file.errorString()));
        }
        // Installed files are read-only; the user's copies must not be.
        QFile::setPermissions(to, QFile::permissions(to) | QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

bool InstallProgramFiles(const AppPaths& paths, QString* errorText)
{
    if (!CopyMissingFiles(QDir(paths.dataFolder()).filePath(QStringLiteral("images")), paths.imagesFolder(),
                          errorText))
        return false;
    // The web album templates; the user may change them or add his own.
    const QString templates = QDir(paths.dataFolder()).filePath(QStringLiteral("Templates"));
    // A missing Templates folder is not an error, unlike a missing images folder, which fails in
    // CopyMissingFiles.
    return !QFileInfo::exists(templates)
        || CopyMissingFiles(templates, paths.programFile(QStringLiteral("Templates")), errorText);
}
