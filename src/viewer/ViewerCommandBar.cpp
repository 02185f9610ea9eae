#include "viewer/ViewerCommandBar.h"

#include "core/AppState.h"
#include "core/settings/ButtonBarConfig.h"
#include "core/settings/ButtonSetupTable.h"
#include "core/files/DerivedPictures.h"
#include "core/pictures/FileIdentity.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "core/settings/SettingsStore.h"
#include "viewer/BackgroundCopy.h"
#include "viewer/ViewerContext.h"
#include "viewer/ViewerControls.h"
#include "viewer/ViewerPaging.h"
#include "widgets/CommandBar.h"
#include "widgets/ImageView.h"

#include <QAction>
#include <QDir>
#include <QPushButton>

// One picture-making command: marks it as running, shows its progress (busy
// colours, state texts in panel 3, with pending events let run) and, unless
// it succeeded, puts the colours and panel 3 back as they were when it ends.
class ViewerCommandBar::Run {
public:
    explicit Run(ViewerContext& context)
        : m_context(context), m_scope(context), m_panel3(context.panel(3)),
          m_derived(context.state, context.messages, progress())
    {
        m_derived.setEmailCopyLedger(&context.ledger);
    }
    ~Run()
    {
        if (m_succeeded)
            return;
        if (m_busyShown)
            m_context.setBusy(false);
        if (m_textShown)
            m_context.setPanel(3, m_panel3);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    DerivedPictures& derived() { return m_derived; }

    // The command made what it should: ready colours when it showed busy
    // ones, and a beep.
    void succeeded()
    {
        m_succeeded = true;
        if (m_busyShown) {
            m_context.setBusy(false);
            m_context.letEventsRun();
        }
        m_context.beep();
    }

private:
    DerivedProgress progress()
    {
        return DerivedProgress{
            [this] {
                m_busyShown = true;
                m_context.setBusy(true);
                m_context.letEventsRun();
            },
            [this](const QString& text) {
                m_textShown = true;
                m_context.setPanel(3, text);
                m_context.letEventsRun();
            },
        };
    }

    ViewerContext& m_context;
    OperationScope m_scope;
    const QString m_panel3;
    bool m_busyShown = false;
    bool m_textShown = false;
    bool m_succeeded = false;
    DerivedPictures m_derived;
};

ViewerCommandBar::ViewerCommandBar(ViewerContext& context, ViewerPaging& paging, QObject* parent)
    : QObject(parent), m_context(context), m_paging(paging), m_background(new BackgroundCopy(context, this))
{
    m_context.stopBackgroundWork = [this] { m_background->stop(); };
    const ViewerControls& ui = m_context.ui;
    connect(ui.fpOutlookBar1, &CommandBar::itemClicked, this, [this](int, int item) { runButton(item); });
    connect(ui.ToPrint, &QPushButton::clicked, this, [this] { printCurrent(); });
    connect(ui.mnuClearEm, &QAction::triggered, this, [this] { clearEmailQueue(); });
    connect(ui.mnuClearPrint, &QAction::triggered, this, [this] { clearPrintList(); });
}

void ViewerCommandBar::LoadButtonBar()
{
    m_context.ui.fpOutlookBar1->setVisible(true);
    const ButtonBarConfig config(m_context.paths, m_context.settings, m_context.messages);
    if (!config.LoadButtonBar(m_context.state))
        return;
    SetupOutlookBar();
}

void ViewerCommandBar::SetupOutlookBar()
{
    const QStringList unloadable =
        SetupCommandBar(*m_context.ui.fpOutlookBar1, m_context.state.Buttons, m_context.paths);
    if (unloadable.isEmpty())
        return;
    QStringList shown;
    for (const QString& file : unloadable)
        shown.append(QDir::toNativeSeparators(file));
    m_context.messages.show(
        tr("These pictures of the command bar could not be loaded; their buttons show only their "
           "captions:\n%1").arg(shown.join(QLatin1Char('\n'))),
        Messages::Icon::Warning);
}

void ViewerCommandBar::AddToEmailQueue(const QString& path)
{
    QueueList& queue = m_context.state.EmailQueue;
    queue.append(path);
    m_context.setPanel(4, QString::number(queue.count()) + QStringLiteral(" Pictures in email queue "));
}

void ViewerCommandBar::AddToPrintList(const QString& path)
{
    QueueList& queue = m_context.state.PrintList;
    queue.append(path);
    m_context.setPanel(5, QString::number(queue.count()) + QStringLiteral(" Pictures in Print List "));
}

void ViewerCommandBar::clearEmailQueue()
{
    m_context.state.clearEmailQueue();
    m_context.setPanel(4, QStringLiteral("0 Pictures to email "));
}

void ViewerCommandBar::clearPrintList()
{
    m_context.state.PrintList.reset();
    m_context.setPanel(5, QStringLiteral("0 Pictures in print list "));
}

void ViewerCommandBar::waitForPicture()
{
    if (!m_paging.isLoading())
        return;
    const OperationScope waiting(m_context);
    // Red while it waits, unless the paging already shows red itself (it
    // puts its own colours back when the picture arrives).
    const bool showBusy = !m_context.isBusyColour();
    if (showBusy)
        m_context.setBusy(true);
    m_paging.waitUntilLoaded();
    if (showBusy)
        m_context.setBusy(false);
}

void ViewerCommandBar::printCurrent()
{
    if (m_context.operationRunning())
        return;
    const AppState& state = m_context.state;
    Run run(m_context);
    const CopyOutcome copied = run.derived().CopyPictureTo(state.currentPath(), state.PrintDirectory);
    m_paging.forget({copied.path});   // the copy may have replaced a listed picture
    if (copied.ok)
        run.succeeded();
}

void ViewerCommandBar::runButton(int item)
{
    const AppState& state = m_context.state;
    if (item < 0 || item + 1 > state.buttonCount() || m_context.operationRunning())
        return;
    // A copy: the buttons may be reloaded while the command lets events run.
    const UserButton button = state.Buttons.at(item + 1);

    // A folder that is not a full path would put the copy wherever the
    // program was started: nothing is made, not even the folder.
    const ButtonAction action = ButtonBarConfig::actionFor(button);
    const bool fullPath = button.path.isEmpty() || ButtonSetupTable::isFullPath(button.path);
    if (!fullPath && action != ButtonAction::EmailHiRes && action != ButtonAction::None) {
        m_context.messages.show(tr("The folder \"%1\" of the button \"%2\" is not a full path; nothing "
                                   "was copied. Please choose the folder again in Button Bar Setup.")
                                    .arg(button.path, button.name),
                                Messages::Icon::Warning);
        return;
    }
    // The folder is made for every button type, before anything else.
    if (fullPath)
        CheckDir(button.path, m_context.messages);
    if (state.PictureCount == 0) {
        m_context.messages.show(QString::fromLatin1(kNoPicturesMessage));
        return;
    }
    if (action == ButtonAction::Email || action == ButtonAction::Web)
        waitForPicture();
    const QString current = state.currentPath();
    if (current.isEmpty())
        return;   // between two steps of the list: nothing is shown to act on

    switch (action) {
    case ButtonAction::Move:
        move(button, current);
        break;
    case ButtonAction::Copy:
        copyOrPrint(button, current, false);
        break;
    case ButtonAction::Print:
        copyOrPrint(button, current, true);
        break;
    case ButtonAction::Email:
        email(button, current);
        break;
    case ButtonAction::Web:
        web(button, current);
        break;
    case ButtonAction::EmailHiRes:
        // Nothing is made: the picture itself goes to the mail.
        AddToEmailQueue(current);
        break;
    case ButtonAction::None:
        break;
    }
}

void ViewerCommandBar::copyOrPrint(const UserButton& button, const QString& current, bool toPrintList)
{
    Run run(m_context);
    const CopyOutcome copied = run.derived().CopyPictureTo(current, button.path);
    m_paging.forget({copied.path});   // the copy may have replaced a listed picture
    if (!copied.ok)
        return;
    run.succeeded();
    // The queues get the picture's own path, not the copy's.
    if (!button.sendList)
        return;
    if (toPrintList)
        AddToPrintList(current);
    else
        AddToEmailQueue(current);
}

void ViewerCommandBar::move(const UserButton& button, const QString& current)
{
    Run run(m_context);
    // The picture is copied and stays where it was; the list names the copy.
    const std::optional<FileIdentity> before = FileIdentity::of(current);
    const CopyOutcome outcome = run.derived().CopyPictureTo(current, button.path);
    m_paging.forget({outcome.path});   // the copy may have replaced a listed picture
    if (!outcome.ok)
        return;
    // A move onto the picture itself changed nothing.
    const QString moved = outcome.sameFile ? current : outcome.path;
    if (moved != current) {
        AppState& state = m_context.state;
        state.PictureList[state.CurrentPicture] = moved;
        m_context.listReplaced();
        m_context.followFile(current, moved, before);
        m_paging.forget(current);
    }
    run.succeeded();
    if (button.sendList)
        AddToEmailQueue(moved);
}

QImage ViewerCommandBar::shownPicture(const QString& current) const
{
    if (!m_context.viewShowsCurrent || m_context.editPath != current)
        return {};
    const ImageView& view = *m_context.ui.THBImage1;
    const QImage& picture = view.picture();
    if (!m_context.settings.flag(QStringLiteral("SendZoomed")))
        return picture;
    const QRect part = view.SizePicDisplayedPart().intersected(picture.rect());
    return part.isEmpty() ? picture : picture.copy(part);
}

void ViewerCommandBar::email(const UserButton& button, const QString& current)
{
    const DirectorySettings& sizes = m_context.sizes;
    const int width = button.resolution != 0 ? button.resolution : sizes.emailSize;
    const int quality = sizes.jpegQuality;
    const QString folder = button.path;
    // The copy is always made of the current picture: from what the view
    // shows while it shows that picture, else from its file.
    const QImage shown = shownPicture(current);
    const bool queued = button.sendList;
    m_background->start(
        [shown, current, folder, width, quality](DerivedPictures& derived) {
            BackgroundCopy::Outcome outcome;
            outcome.emailCopy = shown.isNull()
                ? derived.CreateEmailFileFromFile(current, folder, width, quality)
                : derived.CreateEmailFile(shown, current, folder, width, quality);
            outcome.succeeded = !outcome.emailCopy.isEmpty();
            return outcome;
        },
        [this, queued](const BackgroundCopy::Outcome& outcome) {
            m_paging.forget({outcome.emailCopy});   // the copy may have replaced a listed picture
            if (outcome.emailCopy.isEmpty())
                return;
            // A copy missing from the ledger only stays on disk after quit.
            m_context.ledger.record(outcome.emailCopy);
            if (queued)
                AddToEmailQueue(outcome.emailCopy);
        });
}

void ViewerCommandBar::web(const UserButton& button, const QString& current)
{
    const DirectorySettings& sizes = m_context.sizes;
    const WebCopySettings settings{{sizes.hiRes, sizes.medRes, sizes.lowRes, sizes.jpegQuality},
                                   m_context.settings.flag(QStringLiteral("CopyOriganal"))};
    const QString folder = button.path;
    m_background->start(
        [current, folder, settings](DerivedPictures& derived) {
            BackgroundCopy::Outcome outcome;
            outcome.web = derived.CreateWebFiles(current, folder, settings);
            outcome.succeeded = outcome.web == WebCopiesResult::Made;
            return outcome;
        },
        [this, folder](const BackgroundCopy::Outcome& outcome) {
            m_paging.forget({folder});   // the copies may have replaced listed pictures
            if (outcome.web == WebCopiesResult::NoPictures)
                m_context.beep();
            // The main view shows the picture as stored again, fitted;
            // unsaved changes are dropped.
            if (outcome.web == WebCopiesResult::Made)
                m_paging.Reload();
        });
}
