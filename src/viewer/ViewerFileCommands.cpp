#include "viewer/ViewerFileCommands.h"

#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/pictures/FileIdentity.h"
#include "core/Messages.h"
#include "core/files/PictureDeleter.h"
#include "core/files/PictureRenamer.h"
#include "core/files/PlayListFile.h"
#include "viewer/PlayListNameDialog.h"
#include "viewer/ViewerContext.h"
#include "viewer/ViewerControls.h"
#include "viewer/ViewerPaging.h"
#include "widgets/ImageView.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

ViewerFileCommands::ViewerFileCommands(ViewerContext& context, ViewerPaging& paging, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_paging(paging)
{
    const ViewerControls& ui = m_context.ui;
    QWidget* window = ui.RenamePicture->window();
    m_askName = [window] { return PlayListNameDialog::ask(window); };
    m_endProgram = [] { QCoreApplication::quit(); };

    ui.RenamePicture->installEventFilter(this);
    connect(ui.Rename, &QPushButton::clicked, this, &ViewerFileCommands::Rename);
    connect(ui.AutoRename, &QCheckBox::toggled, this, &ViewerFileCommands::onAutoRenameToggled);
    connect(ui.DeletePhoto, &QPushButton::clicked, this, &ViewerFileCommands::DeletePicture);
    connect(ui.LastPics, &QPushButton::clicked, this, &ViewerFileCommands::LastPictures);
    connect(ui.mnuSavePlayList, &QAction::triggered, this, &ViewerFileCommands::SavePlayList);
    connect(ui.nmuQuit, &QAction::triggered, this, &ViewerFileCommands::Quit);
    m_paging.setAutoRename([this] { AutoRenamePicture(); });
}

bool ViewerFileCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_context.ui.RenamePicture)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        if (m_context.state.PictureCount == 0)
            return false;
        fillFromCurrentName();
        // The filled-in name stays as it is: no word gets selected.
        return true;
    case QEvent::FocusOut:
        m_context.keyPreview = true;
        return false;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        Rename();
        return true;
    }
    default:
        return false;
    }
}

void ViewerFileCommands::fillFromCurrentName()
{
    const std::optional<QString> text = PictureRenamer(m_context.state, m_context.messages).doubleClickText();
    if (!text)
        return;
    m_context.ui.RenamePicture->setText(*text);
    // The paging keys now type into the box until it loses the focus.
    m_context.keyPreview = false;
}

namespace {

// The working copy follows its file to the new name; `before` is the
// file's identity before the rename.
void followRename(ViewerContext& context, ViewerPaging& paging, const QString& oldPath,
                  const QString& newPath, const std::optional<FileIdentity>& before)
{
    // The new name may have held another picture, decoded ahead.
    paging.forget({oldPath, newPath});
    context.followFile(oldPath, newPath, before);
    // The thumbnail view shows the old name until it is filled again.
    context.listReplaced();
}

} // namespace

void ViewerFileCommands::Rename()
{
    AppState& state = m_context.state;
    const QString oldPath = state.currentPath();
    const std::optional<FileIdentity> before = FileIdentity::of(oldPath);
    const RenameResult result =
        PictureRenamer(state, m_context.messages).Rename(m_context.ui.RenamePicture->text());
    if (result.outcome == RenameResult::Outcome::Beep) {
        m_context.beep();
        return;
    }
    if (result.outcome == RenameResult::Outcome::Renamed)
        followRename(m_context, m_paging, oldPath, result.entry, before);
    if (result.clearBox)
        m_context.ui.RenamePicture->clear();
    if (!result.statusPath.isEmpty())
        m_context.setPanel(2, result.statusPath);
}

void ViewerFileCommands::AutoRenamePicture()
{
    AppState& state = m_context.state;
    const QString oldPath = state.currentPath();
    const std::optional<FileIdentity> before = FileIdentity::of(oldPath);
    const AutoRenameResult result =
        PictureRenamer(state, m_context.messages).AutoRenamePicture(m_context.ui.RenamePicture->text());
    switch (result.outcome) {
    case AutoRenameResult::Outcome::Nothing:
    case AutoRenameResult::Outcome::Failed:
        // The picture keeps its name and paging goes on.
        break;
    case AutoRenameResult::Outcome::Beep:
        m_context.beep();
        break;
    case AutoRenameResult::Outcome::AlreadyRenamed:
        // Unchecking empties the name box.
        m_context.ui.AutoRename->setChecked(false);
        break;
    case AutoRenameResult::Outcome::Renamed:
        followRename(m_context, m_paging, oldPath, result.statusPath, before);
        m_context.setPanel(2, result.statusPath);
        break;
    }
}

void ViewerFileCommands::onAutoRenameToggled(bool checked)
{
    if (!checked)
        m_context.ui.RenamePicture->clear();
}

void ViewerFileCommands::DeletePicture()
{
    AppState& state = m_context.state;
    const QString path = state.currentPath();
    const DeleteResult result = ::DeletePicture(state, m_context.messages);
    if (result.beep)
        m_context.beep();
    if (result.outcome != DeleteResult::Outcome::Deleted)
        return;

    m_paging.forget({path});
    m_context.listReplaced();
    if (result.listEmpty) {
        showEmptyList();
        return;
    }
    m_context.setPanel(1, result.status1);
    m_context.setPanel(2, result.showPath);
    m_paging.showCurrent();
}

// With the last picture gone there is nothing left to show: the window goes
// back to its start picture, the counts read 0\0 and the path is cleared.
void ViewerFileCommands::showEmptyList()
{
    m_context.setPanel(1, QStringLiteral("0\\0"));
    m_context.setPanel(2, QString());
    m_context.edit = ImageEdit();
    m_context.editPath.clear();
    m_context.editIdentity.reset();
    m_context.viewShowsCurrent = false;
    ImageView& view = *m_context.ui.THBImage1;
    view.setPicture(QImage(QStringLiteral(":/lumivo/start.jpg")));
    view.ZoomFit();
}

void ViewerFileCommands::LastPictures()
{
    AppState& state = m_context.state;
    const QStringList pictures = PlayListFile::readLastPictures(m_context.paths.lastPicturesFile());
    // No earlier run (or one that left no pictures): the window stays as it
    // was, and the user is told there is nothing to show.
    if (pictures.isEmpty()) {
        m_context.messages.show(QString::fromLatin1(kNoPicturesMessage));
        return;
    }
    state.setPictures(pictures);
    m_context.loadDirectorySettings();
    m_paging.Next();
    m_context.listReplaced();
}

void ViewerFileCommands::SavePlayList()
{
    AppState& state = m_context.state;
    state.DialogResult.clear();
    const QString name = m_askName ? m_askName() : QString();
    if (name.isEmpty())
        return;
    // The hand-over text names the file: the typed name with ".lst" added.
    state.DialogResult = name + QStringLiteral(".lst");
    const int count = qBound(0, state.PictureCount, int(state.PictureList.size()));
    savePlayList(name, state.PictureList.mid(0, count), m_context.paths, m_context.messages);
}

void ViewerFileCommands::Quit()
{
    if (m_quitDone)
        return;
    m_quitDone = true;
    // A web or e-mail copy still running stops first: the clean-up and the
    // last pictures must not race with it.
    if (m_context.stopBackgroundWork)
        m_context.stopBackgroundWork();
    m_quitReport = RunQuit(m_context.state, m_context.settings, m_context.paths, m_context.ledger,
                           m_context.messages);
    if (m_endProgram)
        m_endProgram();
}
