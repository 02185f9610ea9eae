/*
 * Builds the main window and routes its keys. The constructor builds the controls, then the shared
 * context, then each command group, and last runs the start-up settings. eventFilter is installed
 * on the whole application. While key preview is on, it handles each key press once, for the
 * focused control or the window. It sorts the key by the kind of that control and routes it
 * through routeWindowKey, and runKeyAction does the paging, pan or zoom. The jump box turns key
 * preview off while it has the focus.
 */
#include "viewer/LumivoViewer.h"

#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/Messages.h"
#include "core/ProgramFiles.h"
#include "core/settings/SettingsStore.h"
#include "viewer/PagingButton.h"
#include "viewer/ViewerCommandBar.h"
#include "viewer/ViewerContext.h"
#include "viewer/ViewerEditCommands.h"
#include "viewer/ViewerFileCommands.h"
#include "viewer/ViewerMenus.h"
#include "viewer/ViewerOpeners.h"
#include "viewer/ViewerPaging.h"
#include "viewer/ViewerSetupMenu.h"
#include "viewer/ViewerSlideShow.h"
#include "viewer/ViewerThumbnails.h"
#include "widgets/CommandBar.h"
#include "widgets/ImageView.h"
#include "widgets/ViewReset.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTabWidget>

LumivoViewer::LumivoViewer(AppState& state, SettingsStore& settings, const AppPaths& paths,
                           Messages& messages, QWidget* parent)
    : QMainWindow(parent)
{
    Q_INIT_RESOURCE(viewer);
    setWindowTitle(QString::fromLatin1(kTitle));
    setWindowIcon(QIcon(QStringLiteral(":/lumivo/lumivo.svg")));
    m_ui.build(this);
    // The context holds m_ui, so the controls are built first; each group takes references to
    // groups made before it, so the paging comes first and the command bar before the setup menu.
    m_context = std::make_unique<ViewerContext>(state, settings, paths, messages, m_ui);
    m_paging = std::make_unique<ViewerPaging>(*m_context, this);
    m_fileCommands = std::make_unique<ViewerFileCommands>(*m_context, *m_paging, this);
    m_commandBar = std::make_unique<ViewerCommandBar>(*m_context, *m_paging, this);
    m_editCommands = std::make_unique<ViewerEditCommands>(*m_context, *m_paging, this);
    m_openers = std::make_unique<ViewerOpeners>(*m_context, *m_paging, this);
    m_menus = std::make_unique<ViewerMenus>(*m_context, *m_paging, this);
    m_setupMenu = std::make_unique<ViewerSetupMenu>(*m_context, *m_commandBar, this);
    m_slideShow = std::make_unique<ViewerSlideShow>(*m_context, *m_paging, this);
    m_thumbnails = std::make_unique<ViewerThumbnails>(*m_context, *m_paging, this);
    m_ui.THBImage1->setPicture(QImage(QStringLiteral(":/lumivo/start.jpg")));
    resize(1200, 800);
    wireControls();
    startUp();
}

LumivoViewer::~LumivoViewer()
{
    // Removed first, so that events sent while the members are destroyed no longer reach
    // eventFilter, which reads m_context.
    qApp->removeEventFilter(this);
}

void LumivoViewer::startUp()
{
    ViewerContext& context = *m_context;
    AppState& state = context.state;
    const QString programFolder = context.paths.programFolder();
    if (!QDir().mkpath(programFolder) || !QFileInfo(programFolder).isWritable())
        context.messages.show(QStringLiteral("The program folder %1 cannot be written. Lumivo shows your "
                                             "pictures, but cannot keep its buttons, play lists and last "
                                             "pictures.").arg(QDir::toNativeSeparators(programFolder)),
                              Messages::Icon::Warning);
    state.ListReady = false;
    state.EmailQueue.reset();
    state.PrintList.reset();
    // The zoom step is kZoomStep in every number format.
    m_ui.THBImgThumb1->setVisible(true);
    m_ui.THBImage1->setVisible(true);
    state.SourceDirectory = context.settings.text(QStringLiteral("SourceDirectory"));
    context.loadDirectorySettings();
    // A slide show time read as 0 is replaced by 3.
    state.SSTime = context.settings.number(QStringLiteral("SSTime"));
    if (state.SSTime == 0)
        state.SSTime = 3;

    ResetImageView(*m_ui.THBImage1, false);
    for (ImageView* view : m_ui.smallViews)
        ResetImageView(*view, false);

    // The pen of the crop rectangle.
    m_ui.THBImage1->setRegionDetectTolerance(20);
    m_ui.THBImage1->setRegionPen(QPen(QColor(0, 0, 255), 2, Qt::SolidLine));

    // The button pictures go into the program folder on first start; a
    // picture that is still missing is reported by the bar itself.
    InstallProgramFiles(context.paths);
    // Follows InstallProgramFiles, so that on a first start the button pictures exist when the bar
    // loads them.
    m_commandBar->LoadButtonBar();
    m_ui.THBImage1->ZoomFit();
}

void LumivoViewer::wireControls()
{
    // The window sees every event of the application, the jump box's among
    // them; a filter of the box's own would see its events a second time.
    qApp->installEventFilter(this);
    // Tied to the paging, so that they end before it does.
    connect(m_ui.NextPicture, &PagingButton::pagingKey, m_paging.get(), [this](KeyAction action) {
        // Paging keys that reach the button itself take the same path as the window's own keys.
        runKeyAction(action);
    });
    connect(m_ui.Tab1, &QTabWidget::currentChanged, m_paging.get(), [this](int index) {
        // Tab index 1 is the thumbnails page; every other index means single picture, and the
        // strip of small views shows only on page 1.
        m_paging->setViewMode(index == 1 ? ViewerPaging::Thumbnails : ViewerPaging::SinglePicture);
        m_ui.smallViewStrip->setVisible(index == 1);
    });
}

bool LumivoViewer::keyPreview() const
{
    return m_context->keyPreview;
}

QString LumivoViewer::panelText(int panel) const
{
    return m_context->panel(panel);
}

void LumivoViewer::closeEvent(QCloseEvent* event)
{
    // The quit command runs first, and the close is accepted whatever it did.
    m_fileCommands->Quit();
    event->accept();
}

bool LumivoViewer::runKeyAction(KeyAction action)
{
    // Only None gives false. Each zoom key passes kZoomStep, a factor of 1 + 1 = 2, so a picture
    // shown 400 wide shows 800 after ZoomIn and 200 after ZoomOut.
    ImageView& view = *m_ui.THBImage1;
    switch (action) {
    case KeyAction::None:
        return false;
    case KeyAction::Next:
        m_paging->Next();
        return true;
    case KeyAction::Previous:
        m_paging->Previous();
        return true;
    case KeyAction::Pan:
        view.StartMove();
        return true;
    case KeyAction::Fit:
        view.ZoomFit();
        return true;
    case KeyAction::ZoomIn:
        view.ZoomPlus(kZoomStep);
        view.Redraw();
        return true;
    case KeyAction::ZoomOut:
        view.ZoomMinus(kZoomStep);
        view.Redraw();
        return true;
    }
    return false;
}

bool LumivoViewer::jumpBoxEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        // Off while the jump box has the focus, so its digits and Space reach the box instead of
        // paging; false lets the box take its focus change as usual.
        m_context->keyPreview = false;
        return false;
    case QEvent::FocusOut:
        m_context->keyPreview = true;
        return false;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // Enter is swallowed: key preview back on, then Next takes the number.
        m_context->keyPreview = true;
        m_paging->Next();
        return true;
    }
    default:
        return false;
    }
}

namespace {

// A box holding nothing but blanks looks empty and counts as empty.
bool isBlank(const QLineEdit& box)
{
    return box.text().trimmed().isEmpty();
}

} // namespace

bool LumivoViewer::eventFilter(QObject* watched, QEvent* event)
{
    // Checked before the key preview test, since key preview is off while the jump box has the
    // focus and its Enter would be missed.
    if (watched == m_ui.JumpTo && jumpBoxEvent(event))
        return true;
    if (event->type() != QEvent::KeyPress || !m_context->keyPreview)
        return false;
    // A key goes to the focused control (or the window when none has the
    // focus); one that its receiver ignores travels on to the parents, which
    // must not act on it again.
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* receiver = focusWidget();
    if (!receiver)
        receiver = this;
    // A key that the focused rename box ignores reaches the window next; watched is then the
    // window while the receiver stays the box, so the key is skipped and acts only once.
    if (widget != receiver)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);

    const auto* box = qobject_cast<QLineEdit*>(receiver);
    // Text boxes come first; the Next Picture button is tested before other buttons, being one
    // itself; anything unmatched, the window included, is a Control.
    const KeyTarget target = box                                       ? KeyTarget::TextBox
                             : receiver == m_ui.NextPicture           ? KeyTarget::NextButton
                             : qobject_cast<QAbstractButton*>(receiver) ? KeyTarget::Button
                             : receiver == m_ui.THBImgThumb1          ? KeyTarget::ItemGrid
                                                                        : KeyTarget::Control;
    // focusedBoxEmpty is false for any target but a text box; a box holding three spaces counts as
    // empty for both tests.
    const KeyRoute route = routeWindowKey(key->key(), key->modifiers(), target, box && isBlank(*box),
                                          isBlank(*m_ui.RenamePicture));
    runKeyAction(route.action);
    return route.consumed;
}
