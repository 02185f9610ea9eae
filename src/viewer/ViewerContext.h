#pragma once

#include "core/settings/DirectorySettings.h"
#include "core/files/EmailCopyLedger.h"
#include "core/pictures/FileIdentity.h"
#include "core/pictures/ImageEdit.h"
#include "core/settings/IniFile.h"

#include <QString>

#include <functional>
#include <optional>

class AppPaths;
class Messages;
class SettingsStore;
struct AppState;
struct ViewerControls;

// What the main window's command groups share: the program's state and
// stores, the window's controls, the working copy of the shown picture, the
// folder and size settings, and the status and busy display.
class ViewerContext {
public:
    ViewerContext(AppState& state, SettingsStore& settings, const AppPaths& paths, Messages& messages,
                  ViewerControls& ui);

    AppState& state;
    SettingsStore& settings;
    const AppPaths& paths;
    Messages& messages;
    ViewerControls& ui;

    // The working copy: the shown picture as loaded, with the edits made
    // since. editPath names the file it was loaded from; empty while it holds
    // no picture of the list (start picture, a failed load).
    ImageEdit edit;
    QString editPath;
    // The identity of editPath's file as it was read for the working copy:
    // Save writes over the file only while it is still that file.
    std::optional<FileIdentity> editIdentity;
    // The file `from` got the name `to` (rename, move): the working copy
    // follows it when it is of that file, and stays its copy when the file
    // was unchanged before (`before`: its identity then; a move to another
    // file system makes a new file).
    void followFile(const QString& from, const QString& to, const std::optional<FileIdentity>& before);
    // True while the main view shows the full picture of editPath (not a
    // preview, not another picture).
    bool viewShowsCurrent = false;

    DirectorySettings sizes;
    IniFile ini;
    EmailCopyLedger ledger;

    // Status bar panels 1 to 5.
    void setPanel(int panel, const QString& text);
    QString panel(int panel) const;
    // Busy (red) or ready (cyan) colours of the Next and Previous buttons.
    void setBusy(bool busy);
    bool isBusyColour() const { return m_busyColour; }
    // Lets pending paint and timer events run, but no user input, so that a
    // running command is never re-entered by a click or key.
    void letEventsRun();
    void beep();
    // Reloads the folder and size settings into sizes and the shared state.
    void loadDirectorySettings();

    // Key preview: the window sees its keys before its controls. Off while
    // the jump box has the focus or a name is edited in the rename box.
    bool keyPreview = true;

    // The picture list was replaced or one of its entries changed: the
    // thumbnails are filled again (at once while they are shown, else when
    // they are next shown).
    void listReplaced();
    // Set by the thumbnails; run by listReplaced().
    std::function<void()> onListReplaced;

    // True while a picture-making command runs: paging and other such
    // commands wait for it to end. Commands may run inside one another (an
    // edit while a copy runs on a worker thread): the mark stays until the
    // last of them has ended.
    bool operationRunning() const { return m_operations > 0; }
    // Stops a picture-making command that runs on a worker thread and waits
    // for it (set by the command bar; run by Quit before it cleans up).
    std::function<void()> stopBackgroundWork;

private:
    friend class OperationScope;

    bool m_busyColour = false;
    int m_operations = 0;   // picture-making commands running
};

// Marks a picture-making command as running for its lifetime.
class OperationScope {
public:
    explicit OperationScope(ViewerContext& context) : m_context(context) { ++m_context.m_operations; }
    ~OperationScope() { --m_context.m_operations; }
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;

private:
    ViewerContext& m_context;
};
