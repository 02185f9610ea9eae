/*
 * Menu items and the Transfer button each look up a runner in a fixed array indexed by Window.
 * runWindow returns false when no runner is set, so the follow-up steps run only after a window
 * has really been shown. The follow-ups move AppState.CurrentPicture and call the paging's Next,
 * which makes it show the right picture again. followRenames takes an old-to-new path table and
 * rewrites the picture list, the working copy's path and status panel 2 with it.
 */
#include "viewer/ViewerMenus.h"

#include "core/AppState.h"
#include "core/files/PlayListFile.h"
#include "core/settings/SystemInfoTool.h"
#include "viewer/AboutBox.h"
#include "viewer/ViewerContext.h"
#include "viewer/ViewerControls.h"
#include "viewer/ViewerPaging.h"
#include "widgets/HelpWindow.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>

ViewerMenus::ViewerMenus(ViewerContext& context, ViewerPaging& paging, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_paging(paging)
{
    const ViewerControls& ui = m_context.ui;
    connect(ui.mnuEmail, &QAction::triggered, this, &ViewerMenus::SendEmail);
    connect(ui.mnuPrint, &QAction::triggered, this, &ViewerMenus::Print);
    connect(ui.mnuTwain, &QAction::triggered, this, &ViewerMenus::TwainImport);
    connect(ui.mnuRenamePics, &QAction::triggered, this, &ViewerMenus::RenamePictures);
    connect(ui.MnuWebPage, &QAction::triggered, this, &ViewerMenus::CreateWebPage);
    connect(ui.mnuTransfer, &QAction::triggered, this, &ViewerMenus::TransferPictures);
    connect(ui.TransferPictures, &QPushButton::clicked, this, &ViewerMenus::TransferButton);
    connect(ui.mnuHelp, &QAction::triggered, this, &ViewerMenus::OpenHelpFile);
    connect(ui.mnuAbout, &QAction::triggered, this, &ViewerMenus::About);

    SystemInfoTool::recordInstalled(m_context.settings);
}

void ViewerMenus::setWindowRunner(Window window, WindowRunner runner)
{
    // Window::Count is not a slot: as an index it equals the array size, so at() throws
    // std::out_of_range for it.
    m_runners.at(std::size_t(window)) = std::move(runner);
}

QWidget* ViewerMenus::mainWindow() const
{
    // The top-level window of Tab1 is the parent for every runner, the help window and the about
    // box.
    return m_context.ui.Tab1->window();
}

bool ViewerMenus::runWindow(Window window)
{
    const WindowRunner& runner = m_runners.at(std::size_t(window));
    if (!runner)
        return false;
    runner(mainWindow());
    return true;
}

void ViewerMenus::SendEmail()
{
    if (runWindow(Window::Email))
        afterEmailWindow();
}

void ViewerMenus::Print()
{
    runWindow(Window::Print);
}

void ViewerMenus::TwainImport()
{
    // The scanner window stays open beside the main window: nothing follows.
    runWindow(Window::Twain);
}

void ViewerMenus::RenamePictures()
{
    runWindow(Window::RenamePictures);
}

void ViewerMenus::CreateWebPage()
{
    runWindow(Window::WebPage);
}

void ViewerMenus::TransferPictures()
{
    if (runWindow(Window::Transfer))
        afterTransfer();
}

void ViewerMenus::TransferButton()
{
    // The runner is checked first so that no window means no change at all: ThumbsFilled stays as
    // it was and no follow-up runs. Once it is known to exist, the follow-up does not need
    // runWindow's result.
    if (!hasWindowRunner(Window::Transfer))
        return;
    // Cleared before the window runs, so the thumbnails are filled again from whatever list the
    // transfer leaves.
    m_context.state.ThumbsFilled = false;
    runWindow(Window::Transfer);
    afterTransferButton();
}

HelpWindow* ViewerMenus::OpenHelpFile()
{
    // The global qualifier reaches the free function of the same name instead of this member.
    return ::OpenHelpFile(m_context.state, m_context.paths, mainWindow());
}

void ViewerMenus::About()
{
    // exec blocks until the box closes; the box lives on the stack and is destroyed on return.
    frmAbout box(m_context.settings, m_context.messages, mainWindow());
    box.exec();
}

void ViewerMenus::afterEmailWindow()
{
    // The mail window may have been used without a picture list; there is
    // then nothing to show again.
    AppState& state = m_context.state;
    if (state.PictureCount == 0)
        return;
    // One step back so that Next, stepping one forward, lands on the same picture again: current 4
    // becomes 3, and Next shows 4.
    state.CurrentPicture -= 1;
    m_paging.Next();
}

void ViewerMenus::afterTransfer()
{
    AppState& state = m_context.state;
    // With -1, Next's step forward lands on index 0, the first picture.
    state.CurrentPicture = -1;
    // With an empty list Next is not called, so it never shows its "no pictures" message.
    if (state.PictureCount > 0) {
        m_paging.Next();
        m_context.listReplaced();
    }
}

void ViewerMenus::afterTransferButton()
{
    afterTransfer();
    AppState& state = m_context.state;
    if (state.PictureCount <= 0)
        return;
    // Only the first PictureCount entries of the list are saved.
    SaveLastPictures(state.PictureList.mid(0, state.PictureCount), m_context.paths, m_context.messages);
}

void ViewerMenus::followRenames(const QHash<QString, QString>& newPaths)
{
    if (newPaths.isEmpty())
        return;
    AppState& state = m_context.state;
    // Pictures decoded under either name are read again.
    m_paging.forget(newPaths.keys() + newPaths.values());
    bool listChanged = false;
    for (QString& entry : state.PictureList) {
        // The lookup uses the cleaned entry, so "a//b/./c.jpg" matches the key "a/b/c.jpg"; keys
        // only match in cleaned form. The entry then takes the new path exactly as given.
        const auto renamed = newPaths.constFind(QDir::cleanPath(entry));
        if (renamed == newPaths.cend())
            continue;
        entry = *renamed;
        listChanged = true;
    }
    // editPath and panel 2 are looked up as they stand, without cleanPath.
    const auto edited = newPaths.constFind(m_context.editPath);
    if (edited != newPaths.cend()) {
        // A rename keeps the file's identity: the working copy stays its
        // copy when the file is as it was read.
        m_context.followFile(m_context.editPath, *edited, FileIdentity::of(*edited));
    }
    const auto shown = newPaths.constFind(m_context.panel(2));
    if (shown != newPaths.cend())
        m_context.setPanel(2, *shown);
    // listReplaced runs only when at least one list entry changed.
    if (listChanged)
        m_context.listReplaced();
}
