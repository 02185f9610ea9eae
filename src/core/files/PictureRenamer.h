#pragma once

#include <QString>

#include <optional>

class Messages;
struct AppState;

// The parts of a picture path the rename rules use. The extension is the
// part of the file name after its last dot; a name without a dot has none.
struct PicturePathParts {
    QString folder;    // up to and including the last '/'
    QString fileName;  // after the last '/'
    QString extension; // without the dot
    bool hasExtension = false;

    static PicturePathParts of(const QString& path);
    // folder + base + "." + extension, or folder + base without an extension.
    QString withBaseName(const QString& base) const;
};

struct RenameResult {
    enum class Outcome {
        Beep,      // no current picture
        Refused,   // the typed name cannot be a file name (message shown)
        Renamed,   // file renamed, list entry updated
        Cancelled, // the user kept the existing file
        Failed,    // the file system refused (message shown); nothing changed
    };
    Outcome outcome = Outcome::Beep;
    QString entry;        // the list entry afterwards (new or unchanged path)
    bool clearBox = false;
    QString statusPath;   // text for status panel 2 (empty for Beep)
};

struct AutoRenameResult {
    enum class Outcome {
        Nothing,        // no picture at the current index
        Beep,           // the current entry is empty
        AlreadyRenamed, // warning shown: the window unchecks AutoRename and empties the box
        Renamed,        // file renamed, list entry updated; statusPath is the new path
        Failed,         // the picture keeps its name; error says why (no box)
    };
    Outcome outcome = Outcome::Nothing;
    QString statusPath;
    QString error;
};

// Renames the shown picture's file (entry CurrentPicture of the picture list)
// and keeps the list in step. Questions and messages go through messages.
class PictureRenamer {
public:
    static constexpr const char* kAlreadyRenamedMessage =
        "The Picture has already been renamed - Turning off AutoRename!";

    PictureRenamer(AppState& state, Messages& messages);

    // The text a double-click puts in the name box: the current file name
    // less its last four characters (the dot and a three-letter extension);
    // a name of four characters or fewer gives the part before its last dot.
    // Nothing when there is no current picture.
    std::optional<QString> doubleClickText() const;

    // Renames the picture to folder + newBaseName + "." + extension. An
    // existing file of that name is replaced, in one atomic step, only after
    // the user's OK.
    RenameResult Rename(const QString& newBaseName);

    // Renames the picture to folder + base + NN + "." + extension with the
    // first free number 01, 02 ... 99, 100 ..., where base is the text plus a
    // "-" (unless it already ends in one). A picture whose file name already
    // starts with the text (case-sensitive; an empty text always) is left
    // alone with a warning. Never replaces a file.
    AutoRenameResult AutoRenamePicture(const QString& text);

private:
    int currentIndex() const;  // -1 when CurrentPicture is outside the list

    AppState& m_state;
    Messages& m_messages;
};
