#pragma once

#include "core/files/DerivedNames.h"
#include "core/files/ResizeRule.h"
#include "core/files/WebCopies.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <functional>

class EmailCopyLedger;
class Messages;
struct AppState;

// How the main window follows an operation: busy() when the checks have
// passed and the work begins (busy colours), stateText() for its status
// bar. The window lets pending events run in both; a refused operation
// calls neither.
struct DerivedProgress {
    std::function<void()> busy;
    std::function<void(const QString&)> stateText;
};

// The outcome of a copy or move into a folder.
struct CopyOutcome {
    bool ok = false;             // the folder holds the picture (the window then beeps)
    QString path;                // folder + "/" + file name: the copy's path
    bool sameFile = false;       // the target was the picture itself: nothing was written
};

enum class WebCopiesResult {
    Made,        // all copies written
    Refused,     // a message was shown, nothing was done
    NoPictures,  // the picture list is empty: the window beeps, nothing else
    Failed,      // the failure was shown; copies written before it stay
};

// The settings the web copies are made with, read by the window at the
// time of the click.
struct WebCopySettings {
    WebCopySizes sizes;         // HiRes, MedRes, LowRes and JQuality
    bool copyOriginal = false;  // CopyOriganal: also copy the picture file itself
};

// The files the command bar and the Print button make from the current
// picture: plain copies, a move, the three web copies and the e-mail copy.
// Each operation checks the shared state first (folder settings, picture
// list) and shows the refusal; a failure of the file system or of a picture
// is shown once through the messages and ends only the operation.
class DerivedPictures {
public:
    DerivedPictures(const AppState& state, Messages& messages, DerivedProgress progress = {});

    // Every e-mail copy made is recorded there, so that the clean-up at quit
    // finds it (and only the program's own copies). None by default.
    void setEmailCopyLedger(EmailCopyLedger* ledger) { m_ledger = ledger; }
    // When the flag becomes true, reading and copying stop and the
    // operation fails; the files it replaces stay as they were.
    void setCancelFlag(const std::atomic_bool* cancelled) { m_cancelled = cancelled; }

    // Copies the picture file byte for byte into the folder (created when
    // missing); a file or symbolic link of the same name there is replaced,
    // never written through. Refused when the print folder setting is empty
    // or no pictures are selected. The picture itself is never changed or
    // removed (also not by the Move button, which copies).
    CopyOutcome CopyPictureTo(const QString& picture, const QString& folder);

    // The web copies base name + "HR.jpg", "MR.jpg" and "LR.jpg" in the
    // folder, with state texts from "Coping Web Files" to "Completed/Ready";
    // with copyOriginal the picture file is copied there first.
    WebCopiesResult CreateWebFiles(const QString& picture, const QString& folder,
                                   const WebCopySettings& settings);

    // The e-mail copy base name + "EM.jpg" of the picture the main view
    // shows (already cut to the shown part when that is wanted), resized to
    // the width. Gives its full path, or empty when none was made.
    QString CreateEmailFile(const QImage& shown, const QString& picture, const QString& folder,
                            int width, int quality);
    // The same from the picture file, for when the main view does not show it.
    QString CreateEmailFileFromFile(const QString& picture, const QString& folder, int width,
                                    int quality);

private:
    bool makeFolder(const QString& folder);
    // The checks of a copy or move, then the busy state and the folder.
    bool startCopy(const QString& folder);
    void report(const QString& text);
    void busy();
    void stateText(const QString& text);
    QString writeEmailCopy(const QImage& picture, const QSize& originalSize, const QString& source,
                           const QString& folder, int width, int quality);

    const AppState& m_state;
    Messages& m_messages;
    DerivedProgress m_progress;
    EmailCopyLedger* m_ledger = nullptr;
    const std::atomic_bool* m_cancelled = nullptr;
};

// The refusals shown by the operations.
inline constexpr const char* kNoPrintFolderMessage =
    "You have not selected a directory to place you picture for the printing in! "
    "Please select this directory in the Select Pictures dialog";
inline constexpr const char* kNoWebFolderMessage =
    "You have not selected a directory to place you picture for the web in! "
    "Please select this directory in the Select Pictures dialog";
