/*
 * Carries out batched renames folder by folder so that an interruption can be finished later.
 * run() groups the moves by folder. runFolder() records each file's device and inode, lets order()
 * plan steps that never need a taken name, and picks parking names for cycles. It then writes a
 * journal through to the disk, performs the steps with renames that never replace, and removes the
 * journal once no file is left under a parking name. recover() reads leftover journals, finds each
 * file by its identity under any of its recorded names, and hands the unfinished ones back to
 * runFolder(), whose new journal takes the old one's place.
 */
#include "intake/RenameSteps.h"

#include "core/WholeFile.h"
#include "core/files/FileContent.h"
#include "core/files/FileDescriptor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RenameSteps {
namespace {

// Translates in the "RenameSteps" context; n selects the plural form for texts that use %n, as
// recoveryMessage() does.
QString tr(const char* text, int n = -1)
{
    return QCoreApplication::translate("RenameSteps", text, nullptr, n);
}

// The byte limit for one encoded file name; parkingName() keeps its names within it.
constexpr qsizetype kMaxNameBytes = 255;
// Journal names are hidden (leading dot) and are made of prefix, 16 hex digits and suffix;
// recover() finds them by this same pattern, so writeJournal() and recover() must agree on both
// parts.
const QLatin1String kJournalPrefix(".lumivo-rename-");
const QLatin1String kJournalSuffix(".journal");

QString pathIn(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Formats a random 64-bit number as 16 zero-padded hex digits and keeps the last `digits` of them;
// e.g. 8 gives the low 32 bits as 8 digits. At most 16 digits are available.
QString randomHex(int digits)
{
    return QString::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, QLatin1Char('0')).right(digits);
}

struct Identity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const Identity&) const = default;
};

// Uses lstat, so a symbolic link is identified itself and not its target; empty when the path
// cannot be examined, which includes when nothing is there.
std::optional<Identity> identityOf(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Identity{quint64(info.st_dev), quint64(info.st_ino)};
}

// True for any directory entry, a dangling link included, since lstat does not follow links.
bool exists(const QString& path)
{
    return identityOf(path).has_value();
}

// One file of a folder's renames; names are file names in that folder.
struct Entry {
    QString old;     // its name before the renames began
    QString at;      // its name now
    QString to;      // its new name
    QString parked;  // its name while a cycle is broken (empty when not needed)
    // Set by runFolder() from the file on disk, or read back from a journal by recover().
    Identity file;
    // A failed entry is skipped by order(), by the journal and by every later step.
    bool failed = false;
    QString error;
};

// Move renames `at` to `to`; Park renames `at` to `parked`; Unpark is the step that completes a
// cycle, from the parking name to `to`.
enum class StepKind { Move, Park, Unpark };
struct Step {
    int entry;
    StepKind kind;
};

// An order in which each rename goes to a free name: a chain from its end,
// a cycle by parking one of its files first.
QList<Step> order(const QList<Entry>& entries)
{
    // Only entries still in play are indexed: bySource by current name, byTarget by wanted name.
    // New names are distinct by precondition, so each name maps to one entry.
    QHash<QString, int> bySource;
    QHash<QString, int> byTarget;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).failed)
            continue;
        bySource.insert(entries.at(i).at, i);
        byTarget.insert(entries.at(i).to, i);
    }
    QList<Step> steps;
    QList<bool> planned(entries.size(), false);
    // Once entry i has left its name, the entry that wants that name can go.
    const auto followBack = [&](int i, int stop) {
        // Walks backwards: p is the entry whose new name is the name that i (then p) currently
        // holds. The walk stops at an entry already planned, at `stop`, or when no entry wants the
        // name.
        for (int p = byTarget.value(entries.at(i).at, -1); p >= 0 && p != stop && !planned.at(p);
             p = byTarget.value(entries.at(p).at, -1)) {
            steps.append({p, StepKind::Move});
            planned[p] = true;
        }
    };
    // First pass: an entry whose new name is no entry's current name can go at once. E.g. a->b and
    // b->c with c free gives Move b->c, then Move a->b.
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).failed || planned.at(i) || bySource.contains(entries.at(i).to))
            continue;
        steps.append({i, StepKind::Move});
        planned[i] = true;
        followBack(i, -1);
    }
    // Whatever is left lies on cycles. For a->b and b->a: Park a, then followBack moves b->a and
    // stops on reaching a, then Unpark gives a its new name b. One file per cycle is parked.
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).failed || planned.at(i))
            continue;
        steps.append({i, StepKind::Park});
        planned[i] = true;
        followBack(i, i);
        steps.append({i, StepKind::Unpark});
    }
    return steps;
}

// A visible name for a file of a cycle while it waits: its stem and
// extension kept, free in the folder and among the names of the renames.
QString parkingName(const QString& folder, const QString& old, const QSet<QString>& used)
{
    // The split is at the last dot, but a leading dot (index 0) leaves the whole name as the stem,
    // so ".hidden" keeps no extension.
    const qsizetype dot = old.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? old.left(dot) : old;
    const QString extension = dot > 0 ? old.mid(dot) : QString();
    for (;;) {
        const QString mark = QStringLiteral("renaming-") + randomHex(8);
        QString name = stem + QLatin1Char('-') + mark + extension;
        // Over the limit, the stem is dropped first, and then the extension too, leaving only the
        // mark.
        if (QFile::encodeName(name).size() > kMaxNameBytes)
            name = mark + extension;
        if (QFile::encodeName(name).size() > kMaxNameBytes)
            name = mark;
        // Loops until a random mark gives a name that is taken neither by a rename nor on disk.
        if (!used.contains(name) && !exists(pathIn(folder, name)))
            return name;
    }
}

QByteArray journalText(const QList<Entry>& entries)
{
    // Failed entries are left out. Device and inode are written as text because JSON numbers are
    // doubles and could not hold every 64-bit value exactly.
    QJsonArray renames;
    for (const Entry& entry : entries) {
        if (entry.failed)
            continue;
        renames.append(QJsonObject{
            {QStringLiteral("old"), entry.old},
            {QStringLiteral("from"), entry.at},
            {QStringLiteral("to"), entry.to},
            {QStringLiteral("parked"), entry.parked},
            {QStringLiteral("device"), QString::number(entry.file.device)},
            {QStringLiteral("inode"), QString::number(entry.file.inode)},
        });
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("renames"), renames}}).toJson();
}

// Writes a new journal through to the disk, with its folder entry. Empty
// with the reason in *error when it cannot be written.
QString writeJournal(const QString& folder, const QByteArray& text, QString* error)
{
    for (;;) {
        // O_EXCL never overwrites an existing file. On a name clash (EEXIST) another random name
        // is tried; any other open error ends with its reason.
        const QString path = pathIn(folder, kJournalPrefix + randomHex(16) + kJournalSuffix);
        FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (!fd.valid()) {
            if (errno == EEXIST)
                continue;
            *error = WholeFile::reason(errno);
            return {};
        }
        int failure = writeAll(fd.get(), text.constData(), text.size());
        // fsync runs only when every byte was written. Either failure removes the partial journal
        // and reports the reason.
        if (failure == 0 && ::fsync(fd.get()) != 0)
            failure = errno;
        fd.reset();
        if (failure != 0) {
            *error = WholeFile::reason(failure);
            ::unlink(QFile::encodeName(path).constData());
            return {};
        }
        // Syncing the folder makes the journal's directory entry durable as well, before any
        // rename relies on it.
        syncFolder(QFile::encodeName(folder));
        return path;
    }
}

void removeJournal(const QString& folder, const QString& journal)
{
    // An empty path means there is no journal (no steps were needed, or no journal is being
    // replaced). The folder is synced so that the removal itself survives a crash.
    if (journal.isEmpty())
        return;
    ::unlink(QFile::encodeName(journal).constData());
    syncFolder(QFile::encodeName(folder));
}

// Renames within the folder without replacing; false with the reason.
bool renameIn(const QString& folder, const QString& from, const QString& to, QString* error)
{
    // Exists is reported with the taken path. Any other failure uses the reason given by
    // renameWithoutReplacing, or a general text when it gives none.
    QString reason;
    switch (renameWithoutReplacing(QFile::encodeName(pathIn(folder, from)), QFile::encodeName(pathIn(folder, to)),
                                   &reason)) {
    case NoReplaceRename::Yes:
        return true;
    case NoReplaceRename::Exists:
        *error = tr("%1 exists already").arg(QDir::toNativeSeparators(pathIn(folder, to)));
        return false;
    case NoReplaceRename::Failed:
        break;
    }
    *error = reason.isEmpty() ? tr("the file cannot be renamed") : reason;
    return false;
}

// A file that could not get its new name goes back to its old one when it
// has another; where that is taken too it stays, and the error says where.
void fail(const QString& folder, Entry& entry, const QString& error)
{
    entry.failed = true;
    entry.error = error;
    // at == old means nothing was renamed yet, so there is nothing to undo.
    if (entry.at == entry.old)
        return;
    QString backError;
    // The way back also never replaces. If the old name has been taken meanwhile, the file stays
    // where it is and the error names that place.
    if (renameIn(folder, entry.at, entry.old, &backError)) {
        entry.at = entry.old;
        return;
    }
    entry.error += tr("; the file is now named %1").arg(QDir::toNativeSeparators(pathIn(folder, entry.at)));
}

// The renames of one folder. `replaces` is a journal that the new one takes
// the place of (from an interrupted run), removed once the new one is safe.
void runFolder(const QString& folder, QList<Entry>& entries, const QString& replaces = {})
{
    // Each file's identity is taken before planning; the journal stores it, and recover() matches
    // against it later. A file that has vanished fails without being renamed.
    for (Entry& entry : entries) {
        if (entry.failed)
            continue;
        const std::optional<Identity> file = identityOf(pathIn(folder, entry.at));
        if (!file) {
            entry.failed = true;
            entry.error = tr("the file does not exist");
            continue;
        }
        entry.file = *file;
    }
    const QList<Step> steps = order(entries);
    // used holds every current and new name, those of failed entries included, so no parking name
    // collides with a name that any rename takes or frees.
    QSet<QString> used;
    for (const Entry& entry : entries)
        used << entry.at << entry.to;
    // Only Park steps need a parking name, so there is one per cycle.
    for (const Step& step : steps) {
        if (step.kind == StepKind::Park) {
            Entry& entry = entries[step.entry];
            entry.parked = parkingName(folder, entry.old, used);
            used.insert(entry.parked);
        }
    }

    QString journal;
    // The journal is durable before the first rename; with no steps there is nothing to journal.
    // If it cannot be written, every live entry fails, and fail() returns any file not at its old
    // name to that name, which matters for entries that recover() found elsewhere.
    if (!steps.isEmpty()) {
        QString error;
        journal = writeJournal(folder, journalText(entries), &error);
        if (journal.isEmpty()) {
            for (Entry& entry : entries) {
                if (!entry.failed)
                    fail(folder, entry, tr("the folder cannot be written: %1").arg(error));
            }
            return;
        }
    }
    // The replaced journal is removed only now, once the new one covers the same files, so at
    // every moment one journal describes them.
    removeJournal(folder, replaces);

    // A failed entry's later steps are skipped. E.g. if a Park fails, its Unpark is skipped as
    // well, and the move into the parked file's name then finds that name taken and fails without
    // replacing it.
    for (const Step& step : steps) {
        Entry& entry = entries[step.entry];
        if (entry.failed)
            continue;
        const QString& target = step.kind == StepKind::Park ? entry.parked : entry.to;
        QString error;
        if (renameIn(folder, entry.at, target, &error))
            entry.at = target;
        else
            fail(folder, entry, error);
    }

    // Makes the completed renames durable before the journal goes.
    syncFolder(QFile::encodeName(folder));
    // A file left under neither its old nor its new name (a parking name)
    // keeps the journal, so that the next recover() tries again.
    const bool strandedLeft = std::any_of(entries.cbegin(), entries.cend(), [](const Entry& entry) {
        return entry.at != entry.old && entry.at != entry.to;
    });
    if (!strandedLeft)
        removeJournal(folder, journal);
}

QString folderOf(const QString& path)
{
    // The path without its last component, as QFileInfo::path() gives it; two moves share a folder
    // only when these strings are equal.
    return QFileInfo(path).path();
}

} // namespace

QList<Outcome> run(const QList<Move>& moves)
{
    // Moves are grouped by folder in a sorted map, and each folder is run on its own. Entries keep
    // the order of their moves, so index k maps back to the move's index. Only file names are
    // used, so the folder of `to` is taken to be the folder of `from`.
    QList<Outcome> outcomes(moves.size());
    QMap<QString, QList<int>> byFolder;
    for (int i = 0; i < moves.size(); ++i)
        byFolder[folderOf(moves.at(i).from)].append(i);
    for (auto it = byFolder.cbegin(); it != byFolder.cend(); ++it) {
        const QString& folder = it.key();
        QList<Entry> entries;
        for (const int i : it.value()) {
            const QString name = QFileInfo(moves.at(i).from).fileName();
            entries.append({name, name, QFileInfo(moves.at(i).to).fileName(), {}, {}, false, {}});
        }
        runFolder(folder, entries);
        for (int k = 0; k < entries.size(); ++k) {
            const Entry& entry = entries.at(k);
            Outcome& outcome = outcomes[it.value().at(k)];
            // renamed needs both no failure and the file at its new name; path tells where the
            // file is in either case.
            outcome.renamed = !entry.failed && entry.at == entry.to;
            outcome.path = pathIn(folder, entry.at);
            outcome.error = entry.error;
        }
    }
    return outcomes;
}

Recovery recover(const QString& folder)
{
    Recovery recovery;
    recovery.folder = folder;
    const QStringList journals =
        QDir(folder).entryList({kJournalPrefix + QLatin1Char('*') + kJournalSuffix}, QDir::Files | QDir::Hidden,
                               QDir::Name);
    // Journals are handled one by one in name order. Each one sets interrupted, even when it
    // cannot be read.
    for (const QString& journalName : journals) {
        const QString journal = pathIn(folder, journalName);
        recovery.interrupted = true;
        QFile file(journal);
        // A journal that cannot be read whole was never finished, and no
        // rename starts before it is.
        const QJsonDocument document =
            file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()) : QJsonDocument();
        file.close();
        QList<Entry> entries;
        for (const QJsonValue& value : document.object().value(QStringLiteral("renames")).toArray()) {
            const QJsonObject object = value.toObject();
            Entry entry;
            entry.old = object.value(QStringLiteral("old")).toString();
            entry.to = object.value(QStringLiteral("to")).toString();
            entry.parked = object.value(QStringLiteral("parked")).toString();
            entry.file = {object.value(QStringLiteral("device")).toString().toULongLong(),
                          object.value(QStringLiteral("inode")).toString().toULongLong()};
            const QString from = object.value(QStringLiteral("from")).toString();
            // The file is looked for under its new, last recorded, parking and old names, in that
            // order. A name is accepted only where device and inode match, so another file that
            // took one of those names is not mistaken for it.
            for (const QString& name : {entry.to, from, entry.parked, entry.old}) {
                if (!name.isEmpty() && identityOf(pathIn(folder, name)) == entry.file) {
                    entry.at = name;
                    break;
                }
            }
            // A file found under none of its names is reported and left out of the run.
            if (entry.at.isEmpty()) {
                recovery.problems.append(tr("%1: found neither under its old nor under its new name")
                                             .arg(QDir::toNativeSeparators(pathIn(folder, entry.old))));
                continue;
            }
            // A file already at its new name is counted as renamed without being touched.
            if (entry.at == entry.to) {
                recovery.renamed.append({pathIn(folder, entry.old), pathIn(folder, entry.to)});
                continue;
            }
            // The old parking name is dropped, and runFolder() picks a fresh one if the remaining
            // entries still form a cycle; the file's current name, perhaps a parking name, becomes
            // `at`.
            entry.parked.clear();
            entries.append(entry);
        }
        // Nothing is left to do, which is also the case for an unreadable journal, so the journal
        // is simply removed.
        if (entries.isEmpty()) {
            removeJournal(folder, journal);
            continue;
        }
        // The old journal is passed as `replaces` and is removed only once the new one is on disk.
        runFolder(folder, entries, journal);
        for (const Entry& entry : entries) {
            if (!entry.failed && entry.at == entry.to)
                recovery.renamed.append({pathIn(folder, entry.old), pathIn(folder, entry.to)});
            else
                recovery.problems.append(QDir::toNativeSeparators(pathIn(folder, entry.old)) + QStringLiteral(": ")
                                         + entry.error);
        }
    }
    return recovery;
}

QString recoveryMessage(const Recovery& recovery)
{
    // %n takes the count of renamed files; each problem line follows under its own heading.
    if (!recovery.interrupted)
        return {};
    QString text = tr("A batch rename in %1 was interrupted. It has now been finished: %n picture(s) have their "
                      "new names.",
                      int(recovery.renamed.size()))
                       .arg(QDir::toNativeSeparators(recovery.folder));
    if (!recovery.problems.isEmpty())
        text += QLatin1Char('\n') + tr("These pictures could not get their new names:") + QLatin1Char('\n')
                + recovery.problems.join(QLatin1Char('\n'));
    return text;
}

} // namespace RenameSteps
