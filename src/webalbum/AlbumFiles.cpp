/*
 * Helpers for album files: std::filesystem::equivalent decides whether two paths are the same
 * file, a chunked byte comparison decides whether two files hold the same content, and
 * moveFileSafely and copyFileSafely do the transfers. movePicture and copySupportFile run the
 * identity and content checks before any transfer. Each returns an empty text when it is done or
 * nothing is needed, else a translated message with native separators.
 */
#include "webalbum/AlbumFiles.h"

#include "core/files/SafeCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("AlbumFiles", text);
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

namespace AlbumFiles {

bool sameFile(const QString& first, const QString& second)
{
    std::error_code error;
    // An error such as a missing path makes the answer false, so a missing file is never the same
    // file as another.
    const bool same = std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(first).toStdString()),
                                                  std::filesystem::path(QFile::encodeName(second).toStdString()),
                                                  error);
    return same && !error;
}

bool sameContent(const QString& first, const QString& second)
{
    QFile a(first);
    QFile b(second);
    // Different sizes end the comparison before any read, and a file that cannot be opened also
    // counts as different; two missing files therefore compare as different.
    if (a.size() != b.size() || !a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false;
    // The files are compared in 1 MiB chunks; a 2.5 MiB picture takes three reads from each file,
    // then one empty read.
    constexpr qint64 kChunk = qint64(1) << 20;
    for (;;) {
        const QByteArray x = a.read(kChunk);
        const QByteArray y = b.read(kChunk);
        if (x != y)
            return false;
        // Equal empty reads mean both files are at their end; a read error also gives an empty
        // read, so error() tells a true end from a failure.
        if (x.isEmpty())
            return a.error() == QFileDevice::NoError && b.error() == QFileDevice::NoError;
    }
}

QString movePicture(const QString& source, const QString& target)
{
    if (QFileInfo::exists(target)) {
        if (sameFile(source, target))
            return {};
        if (!sameContent(source, target))
            return tr("%1 was not moved: %2 already exists and is another picture.").arg(native(source), native(target));
        // The same picture already stands there: the move is done once the source goes.
        QFile original(source);
        if (!original.remove())
            return tr("%1 could not be removed: %2").arg(native(source), original.errorString());
        return {};
    }
    // The result gives whether the copy is complete, whether the source was removed, whether
    // source and target were the same file, and an error text.
    const FileMoveResult move = moveFileSafely(source, target);
    if (!move.copied)
        return tr("%1 could not be moved to %2: %3").arg(native(source), native(target), move.error);
    // A source left behind counts as a failure only when it is not the target itself.
    if (!move.sourceRemoved && !move.sameFile)
        return tr("%1 was copied to %2 but could not be removed: %3").arg(native(source), native(target), move.error);
    return {};
}

QString copySupportFile(const QString& source, const QString& target, const QStringList& protectedFiles)
{
    // Checked before the protected list, so a protected file copied onto itself still succeeds.
    if (sameFile(source, target))
        return {};
    // The protected list is consulted only when the target exists, since only an existing file can
    // be the same file as a protected one.
    if (QFileInfo::exists(target)) {
        for (const QString& kept : protectedFiles) {
            if (sameFile(kept, target))
                return tr("%1 was not replaced: it belongs to the template.").arg(native(target));
        }
    }
    const FileCopyResult copy = copyFileSafely(source, target);
    if (!copy.ok)
        return tr("%1 could not be copied to %2: %3").arg(native(source), native(target), copy.error);
    return {};
}

} // namespace AlbumFiles
