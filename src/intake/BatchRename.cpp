/*
 * Builds the batch-rename names, renames a whole list, gives the pattern lists of the two type
 * boxes and turns a picture. rename() works in two passes. The first walks the rows in order and
 * picks each target from the row's folder, the base, and the row number plus a shift that grows
 * after each accepted clash. The second hands every row whose target differs from its path to
 * RenameSteps::run as one list, then writes the outcomes back to their rows by position. Rows that
 * never get a target keep NotReached.
 */
#include "intake/BatchRename.h"

#include "core/pictures/ImageEdit.h"
#include "core/pictures/PictureSaver.h"
#include "intake/RenameSteps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("BatchRename", text);
}

constexpr qsizetype kMaxNameBytes = 255;

bool exists(const QString& path)
{
    struct stat info {};
    // lstat rather than stat, so a symbolic link counts as existing even when it points nowhere,
    // and a dangling link still makes its name taken.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).path();
}

} // namespace

namespace BatchRename {

// Traced: both false gives "*.lnk "; jpg alone gives "*.Jpg "; gif alone gives "*.lnk  *.GIF "
// with two spaces, because the appended text starts with one.
QString clickPatternList(bool jpg, bool gif)
{
    QString list = QStringLiteral("*.lnk ");
    if (jpg)
        list = QStringLiteral("*.Jpg ");
    if (gif)
        list += QStringLiteral(" *.GIF ");
    return list;
}

QString openingPatternList(bool jpg, bool gif)
{
    // The boxes are set from the settings one after the other, each running
    // its click; then the list is finished from what it holds.
    QString list = (jpg || gif) ? clickPatternList(jpg, gif) : QStringLiteral("*.lnk");
    // These steps run again on the clicked list: with both ticked the click gives "*.Jpg  *.GIF ",
    // which is reset to "*.Jpg " and, once trimmed, becomes "*.Jpg *.GIF".
    if (jpg)
        list = QStringLiteral("*.Jpg ");
    if (gif)
        list += QStringLiteral("*.GIF ");
    return list.trimmed();
}

QString extensionOf(const QString& fileName)
{
    // Only the last dot counts: "a.tar.gz" gives "gz", while "photo." and "noext" both give an
    // empty extension.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

QString targetPath(const QString& folder, const QString& base, int number, const QString& extension)
{
    // Numbers below 10 get a leading zero and longer ones stay whole: folder "/pics", base "Trip",
    // number 7, extension "JPG" gives "/pics/Trip07.JPG", and number 123 gives "Trip123".
    QString name = base + QString::number(number).rightJustified(2, QLatin1Char('0'));
    if (!extension.isEmpty())
        name += QLatin1Char('.') + extension;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString baseNameProblem(const QString& base)
{
    if (base.contains(QLatin1Char('/')) || base.contains(QChar(0)))
        return tr("The name '%1' cannot be given to pictures: a file name cannot hold a '/'.").arg(base);
    if (base.startsWith(QLatin1Char('.')))
        return tr("The name '%1' cannot be given to pictures: names starting with '.' are hidden.").arg(base);
    // The base is measured in encoded bytes and must leave 16 of the 255 free: 239 bytes pass, 240
    // are refused.
    if (QFile::encodeName(base).size() + 16 > kMaxNameBytes)
        return tr("The name '%1' is too long for a file name.").arg(base);
    return {};
}

QString clashQuestion(const QString& target)
{
    return QDir::toNativeSeparators(target) + QLatin1String(kClashSuffix);
}

QList<RowResult> rename(const QStringList& paths, const QString& base, const ClashQuestion& askClash)
{
    const int n = int(paths.size());
    QList<RowResult> results(n);
    QList<QString> targets(n);

    // The files of the batch give up their names.
    QSet<QString> leaving;
    for (const QString& path : paths)
        leaving.insert(QDir::cleanPath(path));
    QSet<QString> planned;
    // A name is taken when an earlier row has planned it, or when something exists there that is
    // not one of the batch's own cleaned paths.
    const auto taken = [&](const QString& target) {
        return planned.contains(target) || (exists(target) && !leaving.contains(target));
    };

    QSet<QString> seen;
    int shift = 0;
    for (int i = 0; i < n; ++i) {
        const QString path = QDir::cleanPath(paths.at(i));
        RowResult& result = results[i];
        if (!exists(path)) {
            result = {RowResult::Status::Failed, {}, tr("the file does not exist")};
            continue;
        }
        // Paths are compared after cleanPath, so "a/./b.jpg" and "a/b.jpg" are one file. A failed
        // row still uses up its row number and leaves a gap in the numbering.
        if (seen.contains(path)) {
            result = {RowResult::Status::Failed, {}, tr("the file is in the list more than once")};
            continue;
        }
        seen.insert(path);
        const QString folder = folderOf(path);
        const QString extension = extensionOf(QFileInfo(path).fileName());
        // Worked: with base "Trip", row 1 finds Trip01.jpg held by an outside file. On OK the
        // shift becomes 1 and the row takes Trip02.jpg if that is free; row 2 then starts at
        // 2+1+1, Trip03.
        QString target = targetPath(folder, base, i + 1 + shift, extension);
        if (taken(target)) {
            // A missing question counts as Cancel. The clashing row and all later rows keep
            // NotReached with no target, while earlier rows are still moved below.
            if (!askClash || !askClash(target))
                break;  // this row and the rest keep their names
            do {
                ++shift;
                target = targetPath(folder, base, i + 1 + shift, extension);
            } while (taken(target));
        }
        planned.insert(target);
        targets[i] = target;
    }

    // Files already named as wanted stay; the others are renamed together,
    // so that one may take the name another gives up.
    QList<RenameSteps::Move> moves;
    QList<int> movedRows;
    for (int i = 0; i < n; ++i) {
        if (targets.at(i).isEmpty())
            continue;
        const QString path = QDir::cleanPath(paths.at(i));
        // A file that already carries its target needs no move and is reported Renamed under its
        // own path.
        if (targets.at(i) == path) {
            results[i] = {RowResult::Status::Renamed, path, {}};
            continue;
        }
        moves.append({path, targets.at(i)});
        movedRows.append(i);
    }
    const QList<RenameSteps::Outcome> outcomes = RenameSteps::run(moves);
    // The k-th outcome belongs to the row of the k-th move, the order in which movedRows was
    // filled.
    for (int k = 0; k < outcomes.size(); ++k) {
        const RenameSteps::Outcome& outcome = outcomes.at(k);
        results[movedRows.at(k)] = outcome.renamed ? RowResult{RowResult::Status::Renamed, outcome.path, {}}
                                                   : RowResult{RowResult::Status::Failed, {}, outcome.error};
    }
    return results;
}

bool turnPicture(const QString& path, int quarterTurns, QString* error)
{
    // error is written on every failure path, so it must point somewhere.
    if (path.isEmpty()) {
        *error = QString::fromLatin1(kNothingToTurnMessage);
        return false;
    }
    ImageEdit edit;
    if (!edit.LoadFromFile(path)) {
        *error = edit.lastError();
        return false;
    }
    // The angle is quarterTurns times 90 degrees: -1 gives -90, 2 gives half a turn.
    edit.Rotate(90.0 * quarterTurns);
    edit.setOutputSettings(4, 3, true);
    edit.setJpegQuality(80);
    return PictureSaver::saveOver(edit.Picture(), path, edit.JpegQuality(), error);
}

} // namespace BatchRename
