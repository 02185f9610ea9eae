#pragma once

#include "intake/CardTransferOptions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct AppState;

// One pass of a transfer: the files of one type, in the order they are
// handled.
struct CardPass {
    QString word;           // "Jpg", "Tif" or "Other", for the progress caption
    QString fileExtension;  // the extension new names get
    QStringList sources;    // full paths, as CardNames text
};

// What the transfer found on the card.
struct CardListing {
    QStringList folders;          // the sub-folder scan (empty without it)
    QStringList subFolderFiles;   // the JPEG files the scan found, sorted by path
    QList<CardPass> passes;       // in transfer order
    int fileCount() const;
};

// One file to transfer and its destination path.
struct CardCopyItem {
    QString source;
    QString target;
    int pass = 0;   // index into CardListing::passes
};

struct CardTransferFailure {
    QString source;
    QString error;
};

// What the copying did.
struct CardTransferOutcome {
    QStringList transferred;   // destination paths of the complete copies, in transfer order
    QList<CardTransferFailure> failures;
    // Moves whose copy is complete but whose source could not be removed
    // (a write-protected card): the picture is in both places.
    QList<CardTransferFailure> sourcesKept;
};

// The rules of the camera-card transfer, without a window: what to check
// before a transfer, which files each pass takes, the new names with their
// running number and the answer to a name clash, the copying, and what the
// viewer is handed at the end.
//
// Listing and copying touch only the file system and may run on a worker
// thread; planning asks its questions through the callback on the caller's
// thread; finish() changes the shared state and belongs to the window thread.
namespace CardTransfer {

inline constexpr const char* kDefaultsQuestion = "Is it OK to set the defaults?";
inline constexpr const char* kNoTypeMessage =
    "You must choose a type of image to bring in, most camera's use JPG. Please select at least one!";
inline constexpr const char* kNoDestinationMessage = "You must specify a Destination directory";
inline constexpr const char* kNoSourceMessage = "You must specify a Source directory";
inline constexpr const char* kClashSuffix = " Already Exists... Ok to Continue at the end.";

// The question asked when the target exists.
QString clashQuestion(const QString& target);

// Empty when the base name and the Other extension can be used in file
// names, else the message that says why not.
QString nameProblem(const CardTransferOptions& options);
// Empty when the source folder can be read, else the message.
QString sourceProblem(const QString& source);
// The message when the destination folder could not be made.
QString destinationMessage(const QString& destination);
// The message when no file of the chosen types is on the card.
QString nothingFoundMessage(const QString& source);
// The one message after a transfer that did not do all it should: it lists
// every file that could not be transferred and every moved picture that
// could not be removed from the card. Empty when there is nothing to say.
QString problemSummary(const CardTransferOutcome& outcome);

// "Copying 3 Jpg files".
QString passCaption(const CardPass& pass);
// A number written with at least two digits: "01" ... "99", "100".
QString runningNumber(int number);

// Lists the card: the sub-folder scan below the source folder when chosen
// (JPEG files of every folder below it), else the JPEG files of the source
// folder when chosen; then its TIFF files and the files of the Other
// extension when chosen. A file that an earlier pass takes is not taken
// again by a later one.
CardListing list(const CardTransferOptions& options);

// Answers a name clash: true to go on with the next free number, false to
// leave the file where it is.
using ClashQuestion = std::function<bool(const QString& target)>;

// The destination path of every file, in transfer order. Without a base
// name a file keeps its name; with one it gets base + running number + "."
// + the pass's extension. The running number starts at 1 and grows by one
// per file. A target that exists (or that an earlier file takes) is asked
// about once: OK moves the number on until the name is free (without a base
// name the alternatives are the file's name up to its last dot + number +
// extension), and the numbers used up stay used; Cancel leaves the file out.
QList<CardCopyItem> plan(const CardTransferOptions& options, const CardListing& listing,
                         const ClashQuestion& askClash);

// Called after each file with its pass, the files of that pass handled so
// far and the pass's planned files.
using Progress = std::function<void(int pass, int done, int total)>;

// Copies (or moves) the planned files. A file that cannot be transferred is
// recorded as a failure and its source stays as it was. First the
// temporaries that interrupted copies left in the destination folders are
// removed (CardTemporary::removeLeftovers).
CardTransferOutcome run(const QList<CardCopyItem>& items, const QList<CardPass>& passes, bool move,
                        const Progress& progress = {});

// Hands the transferred pictures to the viewer: the picture list becomes
// their destination paths sorted by path (case ignored), the picture count
// their number when display is set, else 0.
void finish(AppState& state, const CardTransferOutcome& outcome, bool display);

} // namespace CardTransfer
