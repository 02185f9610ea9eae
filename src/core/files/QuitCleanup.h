#pragma once

#include <QList>
#include <QStringList>

class AppPaths;
class EmailCopyLedger;
class Messages;
class SettingsStore;
struct AppState;
struct UserButton;

// What Quit did, for the window's log and the tests.
struct QuitReport {
    bool cleanedUp = false;        // CleanUpEmail was set and the clean-up ran
    QStringList deleted;           // e-mail copies deleted
    QStringList notDeleted;        // matching copies whose delete failed
    bool lastPicturesSaved = false;
};

// Deletes the recorded e-mail copies (name ending in "em.jpg", any letter
// case) that lie directly in the folder of a button 1..n whose SendList flag
// is set (element 0 of buttons is unused). A missing folder or a failed
// delete is passed over. The ledger afterwards keeps only the entries that
// were not deleted and still exist.
QuitReport CleanUpEmailCopies(const QList<UserButton>& buttons, EmailCopyLedger& ledger);

// The Quit command without ending the program: the e-mail clean-up when the
// setting CleanUpEmail is set, then always the last pictures saved. The
// caller ends the program afterwards.
QuitReport RunQuit(const AppState& state, SettingsStore& settings, const AppPaths& appPaths,
                   EmailCopyLedger& ledger, Messages& messages);
