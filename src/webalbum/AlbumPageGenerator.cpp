/*
 * Turns an AlbumRequest into an album page on disk in fixed stages. generate first checks the
 * names, the template, the pictures and the output folders, and refuses the request before
 * anything is written. It then copies the program's script and style sheet, stages copies of each
 * picture's three versions through AlbumCopies, commits them, writes the page through a QSaveFile,
 * and copies the template's support files. When asked, it then moves the source pictures into
 * Placed folders. After the checks, problems are collected in the AlbumResult rather than stopping
 * the run. The exceptions are a failed copy or commit and a page path owned by the template, which
 * each end the run before the page is written.
 */
#include "webalbum/AlbumPageGenerator.h"

#include "core/SaveFileCommit.h"
#include "webalbum/AlbumCopies.h"
#include "webalbum/AlbumFiles.h"
#include "webalbum/AlbumNames.h"
#include "webalbum/AlbumPage.h"
#include "webalbum/AlbumTemplate.h"
#include "webalbum/WebSupportFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <optional>

namespace {

// All texts of this file are translated under the context "AlbumPageGenerator".
QString tr(const char* text)
{
    return QCoreApplication::translate("AlbumPageGenerator", text);
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A name of one file or folder inside the output folder.
bool isPlainName(const QString& name)
{
    // Any ".." anywhere is refused, so "a..b" fails too. The empty name passes, which lets an
    // empty imagesSub put the copies beside the page.
    return !name.contains(QStringLiteral("..")) && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char('\\'));
}

// The picture's upright size in pixels, read from its header; empty when
// the file is no picture.
QSize pictureSize(const QString& path)
{
    QImageReader reader(path);
    // A 90° turn in the picture's orientation swaps width and height: a 4000x3000 header with that
    // flag gives 3000x4000.
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isValid() && reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        size.transpose();
    // An unreadable file gives 0x0 rather than an invalid size, so the page still gets numeric
    // width and height attributes.
    return size.isValid() ? size : QSize(0, 0);
}

// One album picture on its way into the page.
struct Placed {
    // One Placed is kept per row, in row order, beside the blocks, so the move step sees the same
    // sources the copies came from.
    AlbumPictureNames names;
    QString lowSource;
    QString mediumSource;  // empty when missing
    QString highSource;
};

// A refused result has pageWritten false and exactly one problem, which message() shows alone.
AlbumResult refusal(const QString& text)
{
    AlbumResult result;
    result.refused = true;
    result.problems.append(text);
    return result;
}

} // namespace

QString AlbumResult::message() const
{
    // The order decides the text: success, then a refusal, then a page written with problems, then
    // a page not written.
    if (complete())
        return QString::fromLatin1(AlbumPageGenerator::kSuccessMessage);
    if (refused)
        return problems.join(QLatin1Char('\n'));
    if (pageWritten) {
        return tr("The page %1 was created, but not everything went well:\n%2")
            .arg(native(pagePath), problems.join(QLatin1Char('\n')));
    }
    return tr("%1\nThe page was not created.").arg(problems.join(QLatin1Char('\n')));
}

AlbumPageGenerator::AlbumPageGenerator(QString programFolder)
    : m_programFolder(std::move(programFolder))
{
}

QString AlbumPageGenerator::pageName(const QString& text)
{
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    // Only the last dot counts, and that branch keeps outer blanks. "my.album.html" gives
    // "my.album"; "Index.html" gives "Index", which becomes "Home". The comparison with "Index" is
    // case-sensitive.
    const QString name = dot >= 0 ? text.left(dot) : text.trimmed();
    return name == QLatin1String("Index") ? QStringLiteral("Home") : name;
}

QString AlbumPageGenerator::noOutputFolderText()
{
    return tr("Please choose an output folder for the web page.");
}

QString AlbumPageGenerator::defaultTemplate() const
{
    return QDir(m_programFolder).filePath(QStringLiteral("Templates/Blank/Template.html"));
}

AlbumResult AlbumPageGenerator::generate(const AlbumRequest& request) const
{
    // Everything that can be checked is checked before the first file is written.
    const QString name = pageName(request.pageName);
    // A folder name made only of blanks counts as no folder.
    if (request.outputFolder.trimmed().isEmpty())
        return refusal(noOutputFolderText());
    // The typed text is checked before its dot is cut, so "../x.html" is refused.
    if (!isPlainName(request.pageName))
        return refusal(tr("The page name \"%1\" cannot be used: give a plain name, without \"..\" or a folder.")
                           .arg(request.pageName));
    // A name such as ".html" becomes empty here and is refused.
    if (name.trimmed().isEmpty())
        return refusal(tr("Please give the web page a name."));
    if (!isPlainName(request.imagesSub))
        return refusal(tr("The image folder name \"%1\" cannot be used: give a plain folder name, without \"..\" "
                          "or \"/\".")
                           .arg(request.imagesSub));

    const QString templatePath = request.templateFile.isEmpty() ? defaultTemplate() : request.templateFile;
    AlbumTemplate albumTemplate;
    QString error;
    // A template that cannot be read, or that lacks either marker line, is refused with load's own
    // message.
    if (!albumTemplate.load(templatePath, &error))
        return refusal(error);
    const QString templateFolder = QFileInfo(templatePath).absolutePath();

    QStringList missing;
    // All missing pictures are listed together, before any folder is created.
    for (const AlbumRow& row : request.rows) {
        if (!QFileInfo(row.path).isFile())
            missing.append(native(row.path));
    }
    if (!missing.isEmpty())
        return refusal(tr("These pictures of the album are missing:\n%1").arg(missing.join(QLatin1Char('\n'))));

    const QDir output(request.outputFolder);
    const QString imagesFolder = request.imagesSub.isEmpty() ? output.path() : output.filePath(request.imagesSub);
    // The output folder, its scripts folder and the image folder are created and checked for
    // writing. With an empty imagesSub the image folder is the output folder itself.
    for (const QString& folder : {output.path(), output.filePath(QStringLiteral("scripts")), imagesFolder}) {
        if (!QDir().mkpath(folder))
            return refusal(tr("The folder %1 could not be created.").arg(native(folder)));
        if (!QFileInfo(folder).isWritable())
            return refusal(tr("The folder %1 cannot be written.").arg(native(folder)));
    }

    AlbumResult result;
    result.templateFolder = templateFolder;
    result.pagePath = output.filePath(name + QStringLiteral(".html"));
    // keep holds the template's support files and the template itself. It goes to every copy so
    // that these files are not replaced.
    const QStringList templateFiles = WebSupportFiles::existingSupportFiles(templateFolder);
    QStringList keep = templateFiles;
    keep.append(templatePath);

    // The program's script and style sheet; a template's own replace them below.
    const QDir programTemplates(QDir(m_programFolder).filePath(QStringLiteral("Templates")));
    for (const char* file : {"lmv.js", "Style_Sheet.css"}) {
        const QString source = programTemplates.filePath(QString::fromLatin1(file));
        const QString target = output.filePath(QStringLiteral("scripts/") + QString::fromLatin1(file));
        // In the template's own folder the template's file is the one wanted.
        const bool templatesOwn = std::any_of(keep.cbegin(), keep.cend(), [&](const QString& kept) {
            return AlbumFiles::sameFile(kept, target);
        });
        // The step is skipped when the program has no such file. A failed copy here is only noted,
        // and the page is still written.
        if (!QFileInfo::exists(source) || templatesOwn)
            continue;
        const QString failure = AlbumFiles::copySupportFile(source, target, keep);
        if (!failure.isEmpty())
            result.problems.append(failure);
    }

    // The copies of the three versions, and what the page says of them. The
    // copies are all made durable before the page that links them is written.
    AlbumCopies copies;
    // Only a failed copy clears this. A missing medium or high version is reported, and the page
    // is then written without that link.
    bool copiesComplete = true;
    QList<AlbumBlock> blocks;
    QList<Placed> placed;
    const QDir images(imagesFolder);
    for (const AlbumRow& row : request.rows) {
        Placed picture;
        picture.names = albumPictureNames(row.path);
        picture.lowSource = row.path;
        AlbumBlock block;
        block.title = row.title;
        block.caption = row.caption;
        block.imagesSub = request.imagesSub;
        block.lowName = picture.names.lowName;
        block.mediumName = picture.names.mediumName();
        block.highName = picture.names.highName();
        block.low = pictureSize(row.path);

        // The low copy keeps the picture's own file name inside the image folder.
        QString failure = copies.copy(row.path, images.filePath(block.lowName));
        if (!failure.isEmpty()) {
            result.problems.append(failure);
            copiesComplete = false;
        }
        // Each version writes through pointers into this row's picture and block, which are
        // appended only after the loop.
        struct Version {
            QString wanted;
            QString copyName;
            QString* source;
            std::optional<QSize>* size;
            const char* missingText;
        };
        const Version versions[] = {
            {picture.names.mediumSource, block.mediumName, &picture.mediumSource, &block.medium,
             "%1 has no medium resolution version (%2)."},
            {picture.names.highSource, block.highName, &picture.highSource, &block.high,
             "%1 has no high resolution version (%2)."},
        };
        for (const Version& version : versions) {
            // Tries the exact path, then a lower-case extension, then a case-insensitive name in
            // the same folder.
            const QString source = findIgnoringCase(version.wanted);
            if (source.isEmpty()) {
                // %1 is the low picture and %2 the path that was looked for. The size stays unset,
                // so the page shows no link for this version.
                result.problems.append(tr(version.missingText).arg(native(row.path), native(version.wanted)));
                continue;
            }
            *version.source = source;
            const QString copy = images.filePath(version.copyName);
            failure = copies.copy(source, copy);
            if (!failure.isEmpty()) {
                result.problems.append(failure);
                copiesComplete = false;
            }
            // A copy that failed keeps its links; the page is then not written anyway.
            *version.size = pictureSize(source);
        }
        blocks.append(block);
        placed.append(picture);
    }
    // No page is written after a failed copy. pageWritten stays false, so message() says the page
    // was not created.
    if (!copiesComplete)
        return result;
    // commit makes the staged copies durable and returns one text per failure.
    if (const QStringList failed = copies.commit(); !failed.isEmpty()) {
        result.problems.append(failed);
        return result;
    }

    // The template was read whole, so the page may even replace it.
    for (const QString& kept : templateFiles) {
        // The page is not written over a file that is one of the template's support files. This is
        // checked only when the page file already exists.
        if (QFileInfo::exists(result.pagePath) && AlbumFiles::sameFile(kept, result.pagePath)) {
            result.problems.append(tr("%1 was not replaced: it belongs to the template.").arg(native(result.pagePath)));
            return result;
        }
    }
    QSaveFile page(result.pagePath);
    const QByteArray bytes = AlbumPage::pageBytes(AlbumPage::pageLines(albumTemplate, blocks));
    // write must take every byte and commitSaveFile must succeed; otherwise the older page, if
    // any, stays as it was.
    if (!page.open(QIODevice::WriteOnly) || page.write(bytes) != bytes.size() || !commitSaveFile(page)) {
        // The reason is taken before cancelWriting discards the temporary file.
        const QString reason = page.errorString();
        page.cancelWriting();
        result.problems.append(tr("The page %1 could not be written: %2").arg(native(result.pagePath), reason));
        return result;
    }
    result.pageWritten = true;

    // This comes after the page, so a failure here gives a written page with problems.
    result.problems.append(WebSupportFiles::CopyWebSupportFiles(output.path(), templateFolder, keep));

    if (request.movePlaced) {
        // The page links the copies in the image folder: a picture that
        // already stands there is its own copy and stays.
        QSet<QString> linked;
        // These are the file names the page links in the image folder. A source with one of these
        // names standing in the image folder is the copy itself.
        for (const AlbumBlock& block : std::as_const(blocks))
            linked << block.lowName << block.mediumName << block.highName;
        QSet<QString> kept;
        for (const Placed& picture : std::as_const(placed)) {
            QStringList sources;
            for (const QString& source : {picture.lowSource, picture.mediumSource, picture.highSource}) {
                // A picture listed twice has gone with its first row.
                if (source.isEmpty() || !QFileInfo::exists(source))
                    continue;
                const QFileInfo info(source);
                // Both the name and the folder must match, so a source with a linked name that
                // stands elsewhere is still moved.
                if (linked.contains(info.fileName()) && AlbumFiles::sameFile(info.absolutePath(), imagesFolder)) {
                    // The kept set reports each such picture once, even when rows repeat it.
                    if (!kept.contains(source)) {
                        kept.insert(source);
                        result.problems.append(
                            tr("%1 was not moved to the Placed folder: the page shows it from where it is.")
                                .arg(native(source)));
                    }
                    continue;
                }
                sources.append(source);
            }
            if (sources.isEmpty())
                continue;
            // The Placed folder sits beside the low picture. The medium and high sources found by
            // findIgnoringCase lie in that same folder.
            const QString placedFolder = picture.names.placedFolder();
            // A folder that cannot be made skips only this picture's sources; later pictures are
            // still moved.
            if (!QDir().mkpath(placedFolder)) {
                result.problems.append(tr("The folder %1 could not be created.").arg(native(placedFolder)));
                continue;
            }
            for (const QString& source : std::as_const(sources)) {
                // An empty text from movePicture means the move succeeded.
                const QString failure = AlbumFiles::movePicture(
                    source, QDir(placedFolder).filePath(QFileInfo(source).fileName()));
                if (!failure.isEmpty())
                    result.problems.append(failure);
            }
        }
    }
    return result;
}
