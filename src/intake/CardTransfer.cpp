/*
 * Implements the camera-card transfer as steps the caller runs in order. list() scans the source
 * into passes of one file type each and drops any path an earlier pass already holds. plan() turns
 * those passes into source/target pairs, numbering the names and asking the caller about clashes.
 * run() clears leftover temporaries in each target folder, then copies or moves each pair and
 * sorts the results into transferred files, failures and kept sources. finish() hands the
 * transferred paths to the shared state, and the message helpers build the translated texts the
 * window shows before and after these steps.
 */
#include "intake/CardTransfer.h"

#include "core/AppState.h"
#include "intake/CardFileCopy.h"
#include "intake/CardNames.h"
#include "intake/CardScan.h"
#include "intake/CardTemporary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// Translates in the "CardTransfer" context; n picks the plural form for texts with %n, and -1
// leaves it unused.
QString tr(const char* text, int n = -1)
{
    return QCoreApplication::translate("CardTransfer", text, nullptr, n);
}

// The longest file name the usual file systems take, in bytes.
constexpr qsizetype kMaxNameBytes = 255;
// Room for the running number and the dot in a new name.
constexpr qsizetype kNumberRoom = 6;

// A '/' would place the file in another folder, and a NUL would cut the encoded path short at the
// system call, so both are refused.
bool holdsSeparator(const QString& text)
{
    return text.contains(QLatin1Char('/')) || text.contains(QChar(0));
}

// Uses lstat, which does not follow links, so a symbolic link whose target is gone still counts as
// taken. The path is first encoded with the local file-name encoding.
bool pathTaken(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Avoids a double slash when the folder already ends in one, as the root folder "/" does.
QString inFolder(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The file name up to its last dot ("IMG_0001.JPG" gives "IMG_0001").
QString withoutExtension(const QString& name)
{
    // dot > 0 keeps a name whose only dot is its first character (".hidden") whole, and a name
    // without a dot (lastIndexOf gives -1) comes back unchanged.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

} // namespace

// Sums the sources of every pass, after list() has removed duplicates.
int CardListing::fileCount() const
{
    int count = 0;
    for (const CardPass& pass : passes)
        count += int(pass.sources.size());
    return count;
}

namespace CardTransfer {

QString clashQuestion(const QString& target)
{
    return QDir::toNativeSeparators(target) + QLatin1String(kClashSuffix);
}

// The checks run in order and the first problem found is returned. The length test adds the
// encoded bytes of the base name, kNumberRoom, and the extension counted as at least 3 bytes. A
// 240-byte base with "nef" gives 240 + 6 + 3 = 249 and passes, while a 250-byte base gives 259 >
// 255 and fails. An empty base name keeps the card's own names, so no length is checked then.
QString nameProblem(const CardTransferOptions& options)
{
    if (holdsSeparator(options.baseName))
        return tr("The name '%1' cannot be given to pictures: a file name cannot hold a '/'.")
            .arg(options.baseName);
    if (options.baseName.startsWith(QLatin1Char('.')))
        return tr("The name '%1' cannot be given to pictures: a name starting with a dot would hide them.")
            .arg(options.baseName);
    if (holdsSeparator(options.other) || options.other.startsWith(QLatin1Char('.')))
        return tr("'%1' cannot be used as Other file type: type the file extension alone, such as nef.")
            .arg(options.other);
    const qsizetype longest = QFile::encodeName(options.baseName).size() + kNumberRoom
                              + std::max<qsizetype>(QFile::encodeName(options.other).size(), 3);
    if (!options.baseName.isEmpty() && longest > kMaxNameBytes)
        return tr("The name '%1' is too long for a file name.").arg(options.baseName);
    return {};
}

// Also opens the folder, since isDir can be true for a folder that cannot be listed; errno from
// the failed opendir gives the reason text.
QString sourceProblem(const QString& source)
{
    if (!QFileInfo(source).isDir())
        return tr("The Source directory '%1' does not exist.").arg(QDir::toNativeSeparators(source));
    DIR* folder = ::opendir(QFile::encodeName(source).constData());
    if (!folder)
        return tr("The Source directory '%1' cannot be read: %2")
            .arg(QDir::toNativeSeparators(source), qt_error_string(errno));
    ::closedir(folder);
    return {};
}

QString destinationMessage(const QString& destination)
{
    return tr("The Destination directory '%1' cannot be created.").arg(QDir::toNativeSeparators(destination));
}

QString nothingFoundMessage(const QString& source)
{
    return tr("No pictures of the chosen types were found in '%1'.").arg(QDir::toNativeSeparators(source));
}

// At most 20 files of each list are named: with 23 failures the text names 20 and ends with "...
// and 3 more". Failures come first, a blank line separates the two parts, and an outcome with
// neither gives empty text.
QString problemSummary(const CardTransferOutcome& outcome)
{
    constexpr int kListed = 20;
    const auto listed = [](QString heading, const QList<CardTransferFailure>& files) {
        for (int i = 0; i < files.size() && i < kListed; ++i) {
            heading += QLatin1Char('\n') + QDir::toNativeSeparators(CardNames::readable(files.at(i).source))
                       + QStringLiteral(": ") + files.at(i).error;
        }
        if (files.size() > kListed)
            heading += QLatin1Char('\n') + tr("... and %n more", int(files.size()) - kListed);
        return heading;
    };
    QStringList parts;
    if (!outcome.failures.isEmpty()) {
        parts.append(listed(tr("%n file(s) could not be transferred and stay where they were:",
                               int(outcome.failures.size())),
                            outcome.failures));
    }
    if (!outcome.sourcesKept.isEmpty()) {
        parts.append(listed(tr("%n picture(s) were copied but could not be removed from the card, "
                               "where they stay:",
                               int(outcome.sourcesKept.size())),
                            outcome.sourcesKept));
    }
    return parts.join(QStringLiteral("\n\n"));
}

QString passCaption(const CardPass& pass)
{
    return QStringLiteral("Copying ") + QString::number(pass.sources.size()) + QLatin1Char(' ') + pass.word
           + QStringLiteral(" files");
}

QString runningNumber(int number)
{
    return QString::number(number).rightJustified(2, QLatin1Char('0'));
}

// With subFolders set, the Jpg pass comes from the folder scan whatever the jpg box says. The
// plain passes scan for "JPG" and "TIF", while the extension given to new names stays lower-case.
CardListing list(const CardTransferOptions& options)
{
    CardListing listing;
    if (options.subFolders) {
        listing.folders = CardScan::foldersBelow(options.source);
        listing.subFolderFiles = CardScan::filesInFolders(listing.folders, QStringLiteral("jpg"));
        listing.passes.append({QStringLiteral("Jpg"), QStringLiteral("jpg"), listing.subFolderFiles});
    } else if (options.jpg) {
        listing.passes.append({QStringLiteral("Jpg"), QStringLiteral("jpg"),
                               CardScan::filesWithExtension(options.source, QStringLiteral("JPG"))});
    }
    if (options.tiff) {
        listing.passes.append({QStringLiteral("Tif"), QStringLiteral("tif"),
                               CardScan::filesWithExtension(options.source, QStringLiteral("TIF"))});
    }
    if (!options.other.isEmpty()) {
        listing.passes.append({QStringLiteral("Other"), options.other,
                               CardScan::filesWithExtension(options.source, options.other)});
    }
    // A type chosen twice (Other "jpg" beside Jpg) is taken by its first pass.
    QSet<QString> taken;
    for (CardPass& pass : listing.passes) {
        pass.sources.removeIf([&taken](const QString& source) {
            if (taken.contains(source))
                return true;
            taken.insert(source);
            return false;
        });
    }
    return listing;
}

// planned holds every target already given out, so two files of this plan cannot get one name
// before either exists on disk. number runs across all passes: with base "Trip", two Jpg files and
// then one Tif file, the targets are Trip01.jpg, Trip02.jpg and Trip03.tif.
QList<CardCopyItem> plan(const CardTransferOptions& options, const CardListing& listing,
                         const ClashQuestion& askClash)
{
    QList<CardCopyItem> items;
    QSet<QString> planned;
    const auto taken = [&planned](const QString& path) { return planned.contains(path) || pathTaken(path); };
    int number = 1;
    for (int passIndex = 0; passIndex < listing.passes.size(); ++passIndex) {
        const CardPass& pass = listing.passes.at(passIndex);
        for (const QString& source : pass.sources) {
            // A name that is not UTF-8 is given its readable form.
            const QString name = CardNames::readable(QFileInfo(source).fileName());
            const bool keepName = options.baseName.isEmpty();
            const QString base = keepName ? withoutExtension(name) : options.baseName;
            const auto numbered = [&] {
                return inFolder(options.destination,
                                base + runningNumber(number) + QLatin1Char('.') + pass.fileExtension);
            };
            // Without a base name, the first try is the file's own name; the numbered form is used
            // only after a clash.
            QString target = keepName ? inFolder(options.destination, name) : numbered();
            bool skip = false;
            // An empty callback counts as Cancel. Trace without a base name: file 1, IMG_0001.JPG,
            // clashes and OK is given; number becomes 2 and the target becomes IMG_000102.jpg,
            // rising further while the name is taken.
            if (taken(target)) {
                if (askClash && askClash(target)) {
                    do {
                        ++number;
                        target = numbered();
                    } while (taken(target));
                } else {
                    skip = true;
                }
            }
            if (!skip) {
                planned.insert(target);
                items.append({source, target, passIndex});
            }
            // A skipped file still uses up its number, so the files after it keep their place in
            // the count.
            ++number;
        }
    }
    return items;
}

// done and totals are kept per pass so that progress reports within a pass. An item whose pass
// index is out of range is still copied but is neither counted nor reported.
CardTransferOutcome run(const QList<CardCopyItem>& items, const QList<CardPass>& passes, bool move,
                        const Progress& progress)
{
    CardTransferOutcome outcome;
    QList<int> done(passes.size(), 0);
    QList<int> totals(passes.size(), 0);
    for (const CardCopyItem& item : items) {
        if (item.pass >= 0 && item.pass < passes.size())
            ++totals[item.pass];
    }
    // The temporaries of copies that were killed half-way are removed
    // before new ones are made beside them.
    QSet<QString> folders;
    // A set, so each destination folder is cleaned once however many items go into it.
    for (const CardCopyItem& item : items)
        folders.insert(QFileInfo(item.target).path());
    for (const QString& folder : std::as_const(folders))
        CardTemporary::removeLeftovers(folder);
    for (const CardCopyItem& item : items) {
        // move is passed on unchanged; the outcome of the result decides which lists the item
        // joins.
        const CardCopyResult copy = copyCardFile(item.source, item.target, move);
        if (copy.transferred()) {
            outcome.transferred.append(item.target);
            // A kept source still counts as transferred, so that picture appears both in
            // transferred and in sourcesKept.
            if (copy.outcome == CardCopyResult::Outcome::SourceKept)
                outcome.sourcesKept.append({item.source, copy.error});
        } else if (copy.outcome == CardCopyResult::Outcome::TargetExists) {
            // Gives a message naming the target instead of the copier's error text.
            outcome.failures.append({item.source, tr("%1 exists already").arg(QDir::toNativeSeparators(item.target))});
        } else {
            outcome.failures.append({item.source, copy.error});
        }
        if (item.pass >= 0 && item.pass < passes.size()) {
            ++done[item.pass];
            if (progress)
                progress(item.pass, done[item.pass], totals[item.pass]);
        }
    }
    return outcome;
}

void finish(AppState& state, const CardTransferOutcome& outcome, bool display)
{
    // Only transferred paths are used; failures and kept sources are left to problemSummary. The
    // list is set even when display is off, and only the count becomes 0.
    const QStringList sorted = CardScan::sortedCaseIgnored(outcome.transferred);
    state.PictureList = sorted;
    state.PictureCount = display ? int(sorted.size()) : 0;
}

} // namespace CardTransfer
