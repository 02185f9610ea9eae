/*
 * Decides which picture is shown and feeds it to the views. Next, Previous, Reload and clicks on
 * regions set the index in AppState. load() then asks the PictureLoader for that path, with its
 * neighbours and a size in device pixels. The loader answers through loaded, possibly a reduced
 * preview first and then the full picture, or through failed. onLoaded fills the main view or the
 * newest small view, and only a full picture becomes the working copy. The per-request fields
 * (target, first, quiet, shown, waiting) are set before each request. waitUntilLoaded runs a local
 * event loop until loadingEnded.
 */
#include "viewer/ViewerPaging.h"

#include "core/AppState.h"
#include "core/Messages.h"
#include "core/PagingRules.h"
#include "core/pictures/PictureLoading.h"
#include "viewer/PagingButton.h"
#include "viewer/ViewerContext.h"
#include "viewer/ViewerControls.h"
#include "widgets/ImageView.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>

namespace {

// How long a command waits at most for the picture being loaded.
constexpr int kLoadWaitMs = 60000;

QSize devicePixels(const QWidget* widget)
{
    // Logical size times the pixel ratio: an 800x600 viewport at ratio 1.5 gives 1200x900.
    return widget->size() * widget->devicePixelRatioF();
}

} // namespace

ViewerPaging::ViewerPaging(ViewerContext& context, QObject* parent)
    : QObject(parent), m_context(context), m_loader(this)
{
    const ViewerControls& ui = context.ui;
    connect(&m_loader, &PictureLoader::loaded, this, &ViewerPaging::onLoaded);
    connect(&m_loader, &PictureLoader::failed, this, &ViewerPaging::onFailed);
    connect(ui.NextPicture, &QPushButton::clicked, this, &ViewerPaging::Next);
    connect(ui.PrevPicture, &QPushButton::clicked, this, &ViewerPaging::Previous);
    connect(ui.Reload, &QPushButton::clicked, this, &ViewerPaging::Reload);
    // Only the region id is used; the coordinates are dropped.
    connect(ui.THBImage1, &ImageView::pointerOverRegion, this, [this](int id, int, int) { onRegion(id); });
}

void ViewerPaging::Next()
{
    step(true);
}

void ViewerPaging::Previous()
{
    step(false);
}

void ViewerPaging::step(bool forward)
{
    // A picture-making command works on the current picture: no paging meanwhile.
    if (m_context.operationRunning())
        return;
    AppState& state = m_context.state;
    const ViewerControls& ui = m_context.ui;

    // A newly shown picture is not turned.
    ui.tbRotate->setText(QStringLiteral("0,0"));
    m_context.setBusy(true);
    if (!state.ListReady) {
        // The first step after a new list shows index 0 instead of stepping.
        ShowFirstPicture();
        return;
    }
    if (state.PictureCount == 0) {
        m_context.messages.show(QString::fromLatin1(kNoPicturesMessage));
        return;
    }
    // The rename runs before the step is computed, so it applies to the picture being left.
    // Previous never renames.
    if (forward && ui.AutoRename->isChecked() && m_autoRename)
        m_autoRename();

    // The typed JumpTo text goes into the step, and the step's jumpText is written back into the
    // box.
    const Paging::Step next = forward ? Paging::computeNext(state, ui.JumpTo->text())
                                      : Paging::computePrevious(state, ui.JumpTo->text());
    ui.JumpTo->setText(next.jumpText);
    Paging::applyStep(state, next);
    if (next.showsNoPicturesMessage()) {
        m_context.messages.show(QString::fromLatin1(kNoPicturesMessage));
        return;
    }
    m_context.setPanel(3, QStringLiteral("Loading Picture"));
    // Previous in thumbnail mode loads into the main view, not the strip.
    const bool strip = forward && m_viewMode == Thumbnails;
    // Not quiet: the first answer sets "Ready" and clears the busy flag that was set above.
    m_pendingFirst = false;
    m_pendingQuiet = false;
    load(state.CurrentPicture, strip ? Target::SmallViews : Target::MainView);
}

void ViewerPaging::ShowFirstPicture()
{
    AppState& state = m_context.state;
    state.ListReady = true;
    m_context.loadDirectorySettings();
    state.CurrentPicture = 0;
    m_context.ui.ToPrint->setToolTip(state.PrintDirectory);
    m_context.setPanel(1, Paging::positionText(0, state.PictureCount));
    if (state.PictureCount == 0)
        return;
    m_context.setPanel(2, state.PictureList.value(0));
    // Makes onLoaded set the output settings (4, 3, true) once the full first picture arrives.
    m_pendingFirst = true;
    m_pendingQuiet = false;
    load(0, Target::MainView);
}

void ViewerPaging::Reload()
{
    const QString path = m_context.state.currentPath();
    if (path.isEmpty())
        return;
    // Dropping the cached decode makes the loader read the file again.
    forget(path);
    showCurrent();
}

void ViewerPaging::showCurrent()
{
    if (m_context.state.currentPath().isEmpty())
        return;
    m_pendingFirst = false;
    // Quiet: the status text and busy flag stay untouched, since these callers set neither.
    m_pendingQuiet = true;
    load(m_context.state.CurrentPicture, Target::MainView);
}

void ViewerPaging::forget(const QStringList& paths)
{
    m_loader.invalidate(paths);
}

void ViewerPaging::load(int index, Target target)
{
    const AppState& state = m_context.state;
    const int count = state.PictureCount;
    const QString path = state.PictureList.value(index);
    // Neighbours wrap around: index 0 of 5 gives previous 4 and next 1. A single picture has none.
    const QString previous = count > 1 ? state.PictureList.value((index - 1 + count) % count) : QString();
    const QString next = count > 1 ? state.PictureList.value((index + 1) % count) : QString();

    // These fields must be set before request(), because a cached answer calls onLoaded before
    // request() returns.
    m_pendingTarget = target;
    m_shownForRequest = false;
    QSize viewSize;
    if (target == Target::SmallViews) {
        // The shift comes first so the newest view is free to be sized and filled.
        shiftSmallViews();
        viewSize = devicePixels(m_context.ui.smallViews.first()->viewport());
    } else {
        viewSize = devicePixels(m_context.ui.THBImage1->viewport());
    }
    m_waiting = true;
    // A cached picture is answered at once, from inside request().
    m_loader.request(path, viewSize, previous, next);
}

void ViewerPaging::onLoaded(quint64, const QString& path, const QImage& picture, bool isFull)
{
    ViewerContext& context = m_context;
    const ViewerControls& ui = context.ui;
    // True for the first answer of a request, whether it is the preview or the full picture.
    const bool firstShow = !m_shownForRequest;
    m_shownForRequest = true;
    // Only the first full answer while waiting ends the request, so loadingEnded fires once.
    const bool ended = isFull && m_waiting;
    if (isFull)
        m_waiting = false;

    if (m_pendingTarget == Target::SmallViews) {
        // The strip shows small pictures: the first that arrives will do.
        if (firstShow) {
            ImageView* newest = ui.smallViews.first();
            // The box is twice the viewport: for 200x150 it is 400x300, so a 4000x3000 picture is
            // scaled to 400x300 and smaller pictures are kept as they are.
            const QSize box = devicePixels(newest->viewport()) * 2;
            newest->setPicture(picture.width() > box.width() || picture.height() > box.height()
                                   ? picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                   : picture);
            newest->ZoomFit();
        }
        context.viewShowsCurrent = false;
    } else {
        ImageView& view = *ui.THBImage1;
        // The preview's width, read before it is replaced, scales the zoom below.
        const int shownWidth = view.picture().width();
        const bool wasFitted = view.isFitted();
        // A full picture comes with the reduced copy a fitted view paints
        // from, made by the decode thread.
        view.setPicture(picture, isFull ? m_loader.displayLevel(path) : QImage());
        if (firstShow || wasFitted)
            view.ZoomFit();
        else if (shownWidth > 0)   // keep what the user zoomed into on the preview
            view.setZoom(view.zoom() * shownWidth / picture.width());
        if (isFull) {
            // Only a full picture becomes the working copy, so a reduced preview is never edited.
            context.edit.SetPicture(picture);
            context.editPath = path;
            context.editIdentity = m_loader.cachedIdentity(path);
            if (m_pendingFirst)
                context.edit.setOutputSettings(4, 3, true);
        }
        context.viewShowsCurrent = isFull;
    }

    if (firstShow) {
        // The status panels change once per request, on its first answer.
        context.setPanel(1, Paging::positionText(context.state.CurrentPicture, context.state.PictureCount));
        context.setPanel(2, path);
        if (!m_pendingQuiet) {
            context.setPanel(3, QStringLiteral("Ready"));
            context.setBusy(false);
        }
    }
    emit pictureShown(path, isFull);
    if (ended)
        emit loadingEnded();
}

void ViewerPaging::onFailed(quint64, const QString& path, const QString& error)
{
    // The views keep what they showed; the window is ready again for the
    // next command, as after any other error.
    m_waiting = false;
    // If nothing arrived for this request, the main view still holds an earlier picture, which is
    // no longer the current one.
    if (m_pendingTarget == Target::MainView && !m_shownForRequest)
        m_context.viewShowsCurrent = false;
    if (!m_pendingQuiet) {
        m_context.setPanel(3, QStringLiteral("Ready"));
        m_context.setBusy(false);
    }
    m_context.messages.show(LoadErrorText(path, error));
    emit loadingEnded();
}

void ViewerPaging::waitUntilLoaded()
{
    if (!m_waiting)
        return;
    // The loader answers through queued signals: let them in, but no user
    // input, so that nothing the user does meanwhile runs in between.
    QEventLoop loop;
    connect(this, &ViewerPaging::loadingEnded, &loop, &QEventLoop::quit);
    // Whichever comes first, loadingEnded or the 60-second timeout, ends the loop, so a loader
    // that never answers cannot hold it forever.
    QTimer::singleShot(kLoadWaitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void ViewerPaging::onRegion(int id)
{
    const std::optional<ImageRegion> region = m_context.ui.THBImage1->RegionGetById(id);
    if (!region)
        return;
    AppState& state = m_context.state;
    // A region's text holds a picture path; only positions inside PictureCount are accepted.
    const int index = int(state.PictureList.indexOf(region->text));
    if (index < 0 || index >= state.PictureCount)
        return;
    // One before the target, so that Next's step forward lands on it.
    state.CurrentPicture = index - 1;
    m_context.ui.THBImage1->RegionClear();
    Next();
}

void ViewerPaging::shiftSmallViews()
{
    const QList<ImageView*>& views = m_context.ui.smallViews;
    // Going from the last view to the first, each view takes its left neighbour's picture before
    // that one is overwritten. View 0 keeps its own picture until onLoaded replaces it. The last
    // view is fitted; the others are only redrawn.
    for (int i = int(views.size()) - 1; i > 0; --i) {
        views[i]->setPicture(views[i - 1]->picture());
        if (i == views.size() - 1)
            views[i]->ZoomFit();
        else
            views[i]->Redraw();
    }
}
