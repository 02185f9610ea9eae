#pragma once

#include <QString>

class Messages;
struct AppState;

// Moves files to the freedesktop trash, where the file manager can restore
// them.
class Trash {
public:
    // Moves the file to the user's trash. On success *pathInTrash (if given)
    // is where it went; on failure the file is where it was and *error says
    // why.
    static bool moveToTrash(const QString& path, QString* pathInTrash, QString* error);

private:
    // Makes sure the home trash (data folder/Trash with files and info)
    // exists as folders: without it Qt 6.4 sends the file to "files" under
    // the current directory and still reports success.
    static bool prepareHomeTrash(QString* error);
};

struct DeleteResult {
    enum class Outcome {
        NoPictures, // the list is empty: the no-pictures message was shown
        Nothing,    // CurrentPicture is outside the list
        NotMoved,   // the trash could not take the file and it was kept (the user
                    // said No, or its removal failed: message shown); the entry stays
        Deleted,    // the entry left the list (the file is in the trash, deleted for
                    // good when the trash could not take it, was gone, or may not be
                    // removed: "The Picture is ReadOnly!" was shown)
    };
    Outcome outcome = Outcome::Nothing;
    bool beep = false;        // sound the system beep
    bool listEmpty = false;   // the list is empty now: there is nothing to show
    QString status1;          // "position\count", e.g. "3\10", when a picture remains
    QString showPath;         // picture to load and show; also status panel 2
    QString pathInTrash;      // where the file went (empty when it was already gone)
};

// Sends the shown picture (entry CurrentPicture) to the trash and takes it
// out of the picture list; the picture after it takes its place, and the
// first one when the last entry was deleted. Where the trash cannot take the
// file (a volume without a usable trash) the user is asked once whether to
// delete it for good; on read-only media "The Picture is ReadOnly!" is shown.
DeleteResult DeletePicture(AppState& state, Messages& messages);
