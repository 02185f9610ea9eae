#pragma once

#include <QList>
#include <QString>

// Carries out a set of renames, each inside its own folder, so that a stop
// at any point (a crash, a kill, a full disk) loses no file and no name:
//
// - A file whose new name is free is renamed directly. A new name that is
//   the old name of another file of the set is freed first (a chain is
//   renamed from its end). Only the files of a cycle (a to b to a) are
//   parked, one per cycle, under a visible name that keeps the old name's
//   stem and its extension ("a-renaming-1f2e3d4c.jpg").
// - Before the first rename, every folder gets a journal (a hidden file
//   beside the pictures, written through to the disk with its folder) that
//   names each file's old, new and parking name and the file itself (device
//   and inode). It is removed when the folder's renames are done.
// - recover() finishes the renames of a journal that was left behind: each
//   file is found by its inode under one of its names and given its new name.
//
// No rename replaces a file: a file whose new name is taken keeps its name
// (a parked one goes back to its old name).
namespace RenameSteps {

// Full paths; to lies in the folder of from.
struct Move {
    QString from;
    QString to;
};

struct Outcome {
    bool renamed = false;
    QString path;   // where the file is now
    QString error;  // why it was not renamed
};

// One outcome per move, in the same order. The caller gives distinct
// existing files and distinct new names, none a file's own name.
QList<Outcome> run(const QList<Move>& moves);

// The renames finished (or found not finishable) for the journals left in
// one folder.
struct Recovery {
    QString folder;
    bool interrupted = false;  // a journal was found
    QList<Move> renamed;       // old to new path of every file that now has its new name
    QStringList problems;      // a line per file that keeps another name, with why
};

// Finishes every interrupted set of renames of the folder, then removes
// their journals. A folder without a journal gives interrupted = false.
Recovery recover(const QString& folder);

// What recover() did, for the user: empty when nothing was interrupted.
QString recoveryMessage(const Recovery& recovery);

} // namespace RenameSteps
