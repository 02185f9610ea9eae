#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The rules of the batch rename, without a window: the pattern list of its
// two type boxes, the new names (base + running number + the file's own
// extension), the renaming of a whole list in order, and the turning of a
// previewed picture.
namespace BatchRename {

inline constexpr const char* kClashSuffix = " Already Exists... Ok to Continue at the end.";
inline constexpr const char* kNothingToTurnMessage = "Click on a picture first: there is no picture to turn.";

// The pattern list a click on Jpg or Gif builds: "*.lnk ", replaced by
// "*.Jpg " with Jpg ticked, then " *.GIF " appended with Gif ticked.
QString clickPatternList(bool jpg, bool gif);
// The pattern list the window opens with, trimmed: "*.lnk", "*.Jpg",
// "*.Jpg *.GIF", or with Gif alone "*.lnk  *.GIF *.GIF".
QString openingPatternList(bool jpg, bool gif);

// The file's own extension: the text after the last dot of its name, case
// kept; empty for a name without one.
QString extensionOf(const QString& fileName);
// folder/base + number (at least two digits) + "." + extension (no dot
// without an extension).
QString targetPath(const QString& folder, const QString& base, int number, const QString& extension);
// Empty when the base can start file names of visible pictures, else the
// message that says why not.
QString baseNameProblem(const QString& base);
QString clashQuestion(const QString& target);

struct RowResult {
    enum class Status {
        Renamed,     // the file has its new name (or had it already)
        Failed,      // the file keeps its old name; error says why
        NotReached,  // the batch was cancelled before this row
    };
    Status status = Status::NotReached;
    QString newPath;
    QString error;
};

// Answers a name clash: true to go on with the next free number, false to
// stop the batch there.
using ClashQuestion = std::function<bool(const QString& target)>;

// Renames the files (full paths), in list order, to base + row number in
// their own folder. A target taken by a file that is not itself being
// renamed in this batch is asked about once: OK moves the numbering on until
// the name is free, for this row and all that follow; Cancel ends the batch
// there, the rows before it still renamed. Names taken by files of the batch
// are free, so a batch may give one file the name of another; the renames
// run through RenameSteps, which a stop at any point cannot make lose a
// picture or its name. No file is ever replaced: a rename that fails leaves
// the file under its old name.
QList<RowResult> rename(const QStringList& paths, const QString& base, const ClashQuestion& askClash);

// Turns the picture file by a quarter turn (negative: to the left) and saves
// it over itself at JPEG quality 80 in its own format, with its metadata,
// through a temporary file. False with the reason in *error; the file is
// then unchanged.
bool turnPicture(const QString& path, int quarterTurns, QString* error);

} // namespace BatchRename
