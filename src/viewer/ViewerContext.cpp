/*
 * Implements the context the main window's command groups share. Status panels are reached by
 * their 1-based number, and numbers out of range are ignored. Busy and ready colours are painted
 * on the two paging buttons. The working copy's file name and identity follow a rename or move of
 * its file.
 */
#include "viewer/ViewerContext.h"

#include "core/AppPaths.h"
#include "core/AppState.h"
#include "viewer/PagingButton.h"
#include "viewer/ViewerControls.h"

#include <QApplication>
#include <QLabel>

// ini and ledger are built from paths, which the header declares before them, so it is set by the
// time they are built.
ViewerContext::ViewerContext(AppState& state, SettingsStore& settings, const AppPaths& paths,
                             Messages& messages, ViewerControls& ui)
    : state(state), settings(settings), paths(paths), messages(messages), ui(ui),
      ini(paths.iniFile()), ledger(EmailCopyLedger::forProgram(paths))
{
}

void ViewerContext::setPanel(int panel, const QString& text)
{
    // QList::value gives nullptr past the list's end, so panel 0 or panel 6 changes nothing.
    if (QLabel* label = ui.panels.value(panel - 1))
        label->setText(text);
}

QString ViewerContext::panel(int panel) const
{
    const QLabel* label = ui.panels.value(panel - 1);
    // An unknown panel number reads as an empty text, for the same reason.
    return label ? label->text() : QString();
}

void ViewerContext::setBusy(bool busy)
{
    m_busyColour = busy;
    // Native styles ignore palettes: the colour goes through a style sheet.
    const QString sheet = busy ? QStringLiteral("background-color: rgb(255, 0, 0);")
                               : QStringLiteral("background-color: rgb(0, 255, 255);");
    ui.NextPicture->setStyleSheet(sheet);
    ui.PrevPicture->setStyleSheet(sheet);
}

void ViewerContext::letEventsRun()
{
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ViewerContext::beep()
{
    QApplication::beep();
}

void ViewerContext::listReplaced()
{
    // The flag is cleared before the callback, so the thumbnails still refill later when no
    // callback is set.
    state.ThumbsFilled = false;
    if (onListReplaced)
        onListReplaced();
}

void ViewerContext::followFile(const QString& from, const QString& to, const std::optional<FileIdentity>& before)
{
    // Only a rename of the working copy's own file touches it.
    if (editPath != from)
        return;
    editPath = to;
    // The identity survives only when the caller's earlier identity equals the recorded one. A
    // nullopt or different before yields nullopt, so Save then refuses to write over the file.
    editIdentity = before && before == editIdentity ? FileIdentity::of(to) : std::nullopt;
}

void ViewerContext::loadDirectorySettings()
{
    sizes = LoadDirectorySettings(settings, state, messages);
}
