/*
 * Shows one picture at a zoom or a stretched scale inside a scroll area whose bars it switches on
 * and off itself. Every scale, scroll and mapping question goes through geometry(), a snapshot of
 * picture size, viewport size, both scales, the position setting and the scroll values. Settings
 * changes end in layoutChanged, which sets the scroll bars first, then the navigator overlay, then
 * repaints and reports a changed zoom. Zoom commands go through zoomAround, which keeps one
 * picture point still. Pan mode, the region pen, the clipboard and the context menu are handled
 * here too.
 */
#include "widgets/ImageView.h"

#include "widgets/ImageViewNavigator.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// Bounds of the zoom; zoomAround clamps every requested zoom into them.
constexpr double kMinZoom = 0.002;
constexpr double kMaxZoom = 64.0;
// The zoom menu's step: each Zoom In doubles.
constexpr double kMenuZoomStep = 1.0;
// The navigator is a square whose side is a quarter of the view's smaller side, held between the
// smallest and largest sizes; it sits this margin in from the bottom-right corner.
constexpr int kNavigatorMargin = 8;
constexpr int kNavigatorLargest = 160;
constexpr int kNavigatorSmallest = 48;

// Style numbers 1 to 5 pick the dashed, dotted and empty pens; 0 and every other number give a
// solid line.
Qt::PenStyle penStyle(int style)
{
    switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

} // namespace

ImageView::ImageView(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_navigator(new ImageViewNavigator(viewport()))
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Both bars start off; updateScrollBars switches each one on only when the picture needs it.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tracking delivers mouse moves without a pressed button as well.
    viewport()->setMouseTracking(true);
    // Qt does not clear the viewport before each paint.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_navigator->hide();
    // The navigator reports a point as fractions of the picture, so multiplying by the picture
    // size gives picture pixels, e.g. (0.5, 0.25) on an 800x400 picture centres on (400, 100).
    connect(m_navigator, &ImageViewNavigator::centreRequested, this, [this](const QPointF& f) {
        centreOn({f.x() * picture().width(), f.y() * picture().height()});
    });
}

ImageView::~ImageView() = default;

QSize ImageView::sizeHint() const
{
    return {480, 360};
}

// --- picture and settings -------------------------------------------------

void ImageView::setPicture(const QImage& picture)
{
    setPicture(picture, QImage());
}

void ImageView::setPicture(const QImage& picture, const QImage& readyLevel)
{
    // Read before the source is replaced, to tell whether the size changed.
    const QSize oldSize = this->picture().size();
    m_renditions.setSource(picture);
    m_renditions.offerLevel(readyLevel);
    // Regions are in picture pixels, so a picture of another size drops them, ends any rectangle
    // drag and clears the fitted state; a picture of the same size keeps all of these.
    if (picture.size() != oldSize) {
        m_regions.clear();
        m_hoveredRegion = 0;
        m_rectangleDragging = false;
        m_fitted = false;
    }
    layoutChanged();
    emit pictureChanged();
}

void ImageView::setPositionPic(int position)
{
    // Out-of-range positions are clamped, e.g. 12 becomes 8 and -1 becomes 0.
    m_position = std::clamp(position, 0, 8);
    layoutChanged();
}

void ImageView::setStretchPic(int stretch)
{
    m_stretch = stretch;
    // Stretching sets its own scale, so it ends fitting; setting 0 leaves the fitted flag as it
    // was.
    if (stretch != 0)
        m_fitted = false;
    layoutChanged();
}

void ImageView::setKeepAspect(bool keep)
{
    m_keepAspect = keep;
    layoutChanged();
}

void ImageView::setScrolling(bool on)
{
    m_scrolling = on;
    layoutChanged();
}

void ImageView::setPreviewScrollWindow(bool on)
{
    m_previewWindow = on;
    updateNavigator();
}

void ImageView::setBackgroundColor(const QColor& color)
{
    m_background = color;
    viewport()->update();
}

void ImageView::reset(bool keepAspect)
{
    // The position, stretch, aspect and scrolling setters each redo the layout; the zoom value is
    // left as it was.
    setPositionPic(Centre);
    setStretchPic(0);
    setKeepAspect(keepAspect);
    setScrolling(true);
    setPreviewScrollWindow(true);
    setClipboard(true);
    setPopupMenu(true);
}

// --- geometry ------------------------------------------------------------

double ImageView::scaleX() const
{
    // Unstretched, both axes use m_zoom. Stretched with the aspect kept, both use the fit scale;
    // otherwise each axis fills the area on its own, e.g. an 800-wide area and a 400-wide picture
    // give 2.0.
    if (m_stretch == 0 || picture().isNull())
        return m_zoom;
    const QSize area = fullViewportSize();
    return m_keepAspect ? ImageViewGeometry::fitScale(picture().size(), area)
                        : double(area.width()) / picture().width();
}

double ImageView::scaleY() const
{
    if (m_stretch == 0 || picture().isNull())
        return m_zoom;
    const QSize area = fullViewportSize();
    return m_keepAspect ? ImageViewGeometry::fitScale(picture().size(), area)
                        : double(area.height()) / picture().height();
}

QSize ImageView::fullViewportSize() const
{
    // maximumViewportSize() leaves out scroll bars that are switched always
    // on, which is how this view shows them.
    const QMargins margins = viewportMargins();
    // Margins larger than the contents would give a negative size; it is raised to 0.
    return contentsRect().size().shrunkBy(margins).expandedTo({0, 0});
}

ImageViewGeometry ImageView::geometry() const
{
    // A snapshot that later changes do not update, so callers take a new one after changing the
    // scroll bars.
    return {picture().size(), viewport()->size(), scaleX(), scaleY(), m_position,
            QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value())};
}

QRect ImageView::SizePicDisplayedPart() const
{
    return geometry().displayedPart();
}

QPointF ImageView::mapToPicture(const QPointF& viewportPos) const
{
    return geometry().toPicture(viewportPos);
}

QPointF ImageView::mapFromPicture(const QPointF& picturePos) const
{
    return geometry().toView(picturePos);
}

void ImageView::centreOn(const QPointF& picturePos)
{
    const QSize view = viewport()->size();
    // The scroll value puts the point at half the view, e.g. x 200 at scale 2 in a 600-wide view
    // gives 400 - 300 = 100; the scroll bar clamps values outside its range.
    horizontalScrollBar()->setValue(int(std::lround(picturePos.x() * scaleX() - view.width() / 2.0)));
    verticalScrollBar()->setValue(int(std::lround(picturePos.y() * scaleY() - view.height() / 2.0)));
}

void ImageView::updateScrollBars()
{
    // A nested call made while this one runs returns at once; the rollback guard restores
    // m_inLayout on every exit.
    if (m_inLayout)
        return;
    const QScopedValueRollback guard(m_inLayout, true);

    // Decide the scroll bars from the full area, so that showing one bar
    // (which narrows the viewport) is taken into account at once.
    const QSize full = fullViewportSize();
    bool needH = false;
    bool needV = false;
    // Bars are used only for an unstretched picture with scrolling on; otherwise both are switched
    // off.
    if (m_scrolling && m_stretch == 0 && !picture().isNull()) {
        ImageViewGeometry whole = geometry();
        whole.viewport = full;
        const QSize content = whole.contentSize();
        const int barHeight = horizontalScrollBar()->sizeHint().height();
        const int barWidth = verticalScrollBar()->sizeHint().width();
        needH = content.width() > full.width();
        needV = content.height() > full.height();
        // A bar on one side takes room from the other direction, e.g. full 400x300, content
        // 500x290, bar height 15: the horizontal bar is needed, and 290 > 285 then needs the
        // vertical one too.
        if (needH && !needV)
            needV = content.height() > full.height() - barHeight;
        if (needV && !needH)
            needH = content.width() > full.width() - barWidth;
    }
    const auto policy = [](bool need) { return need ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; };
    // Policies are set only when they change, since each change can resize the viewport.
    if (horizontalScrollBarPolicy() != policy(needH))
        setHorizontalScrollBarPolicy(policy(needH));
    if (verticalScrollBarPolicy() != policy(needV))
        setVerticalScrollBarPolicy(policy(needV));

    // Taken after the policies change, so the range and steps follow the viewport's new size.
    const ImageViewGeometry g = geometry();
    const QSize range = g.scrollRange();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(0, range.width());
    // The page step is a whole view and the single step a tenth of it, never below 1.
    h->setPageStep(std::max(1, g.viewport.width()));
    h->setSingleStep(std::max(1, g.viewport.width() / 10));
    v->setRange(0, range.height());
    v->setPageStep(std::max(1, g.viewport.height()));
    v->setSingleStep(std::max(1, g.viewport.height() / 10));
}

void ImageView::updateNavigator()
{
    const ImageViewGeometry g = geometry();
    const QSize view = g.viewport;
    // For example, an 800x600 view gives 150; a 300x150 view gives 37, raised to 48, and the
    // navigator can still show there since both sides reach 96.
    const int side = std::clamp(std::min(view.width(), view.height()) / 4, kNavigatorSmallest,
                                kNavigatorLargest);
    // Shown only while the option is on, a picture is loaded, the geometry reports it exceeds the
    // viewport, and the view is at least two navigator sides each way.
    const bool wanted = m_previewWindow && !picture().isNull() && g.exceedsViewport()
        && view.width() >= 2 * side && view.height() >= 2 * side;
    if (!wanted) {
        m_navigator->hide();
        return;
    }
    m_navigator->setThumbnail(m_renditions.thumbnail({side, side}));
    m_navigator->setVisiblePart(g.displayedFractions());
    m_navigator->move(view.width() - m_navigator->width() - kNavigatorMargin,
                      view.height() - m_navigator->height() - kNavigatorMargin);
    m_navigator->show();
    m_navigator->raise();
}

bool ImageView::isNavigatorVisible() const
{
    // Visibility relative to the view, so the answer holds while the view itself is hidden.
    return m_navigator->isVisibleTo(this);
}

void ImageView::layoutChanged()
{
    // The scroll bars go first so that the navigator and the paint use the final viewport.
    updateScrollBars();
    updateNavigator();
    viewport()->update();
    notifyZoom();
}

void ImageView::notifyZoom()
{
    const double current = zoom();
    // Emits only on a change; the first comparison is against the starting zoom of 1.0.
    if (current != m_reportedZoom) {
        m_reportedZoom = current;
        emit zoomChanged(current);
    }
}

// --- zoom ----------------------------------------------------------------

double ImageView::zoom() const
{
    // The smaller of the two scales; they are equal except while stretching without the aspect
    // kept.
    return std::min(scaleX(), scaleY());
}

void ImageView::leaveStretch()
{
    if (m_stretch == 0)
        return;
    // The scale on screen becomes the zoom before stretching ends, so a zoom step starts from what
    // is shown, e.g. a distorted 2.0 by 1.5 continues from 1.5.
    m_zoom = zoom();
    m_stretch = 0;
}

void ImageView::zoomAround(double zoom, const std::optional<QPointF>& anchor)
{
    const ImageViewGeometry before = geometry();
    const QPointF centreBefore(before.viewport.width() / 2.0, before.viewport.height() / 2.0);
    // The picture point under the anchor is found with the old scale, before anything changes.
    const QPointF pinned = before.toPicture(anchor.value_or(centreBefore));

    leaveStretch();
    m_fitted = false;
    // After leaveStretch both scales equal m_zoom, so this one value serves both axes below.
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    updateScrollBars();

    // The scroll bars may have narrowed the viewport: pin to its new centre.
    const QSize view = viewport()->size();
    const QPointF target = anchor.value_or(QPointF(view.width() / 2.0, view.height() / 2.0));
    // Scrolls so that the pinned point lands on the target, e.g. picture x 400 at zoom 2 with a
    // target x of 300 gives 800 - 300 = 500.
    horizontalScrollBar()->setValue(int(std::lround(pinned.x() * m_zoom - target.x())));
    verticalScrollBar()->setValue(int(std::lround(pinned.y() * m_zoom - target.y())));
    // The scroll bars were already set above, so only the navigator, the repaint and the zoom
    // report remain.
    updateNavigator();
    viewport()->update();
    notifyZoom();
}

void ImageView::setZoom(double zoom)
{
    zoomAround(zoom, std::nullopt);
}

void ImageView::ZoomFit()
{
    leaveStretch();
    m_fitted = true;
    // Without a picture only the fitted flag changes; the zoom stays.
    if (!picture().isNull())
        m_zoom = ImageViewGeometry::fitScale(picture().size(), fullViewportSize());
    layoutChanged();
}

void ImageView::ZoomPlus(double step)
{
    // Steps of -1 or less are ignored, which keeps 1 + step positive; step 1 doubles the zoom and
    // 0.25 multiplies it by 1.25.
    if (step > -1.0)
        zoomAround(zoom() * (1.0 + step), std::nullopt);
}

void ImageView::ZoomMinus(double step)
{
    // Divides by the same factor, e.g. step 1 halves 0.8 to 0.4; zoomAround clamps the result.
    if (step > -1.0)
        zoomAround(zoom() / (1.0 + step), std::nullopt);
}

void ImageView::Redraw()
{
    // Only repaints; the scroll bars and the zoom are left as they are.
    updateNavigator();
    viewport()->update();
}

// --- pan mode --------------------------------------------------------------

void ImageView::StartMove()
{
    // Pan mode and rectangle drawing exclude each other, so starting pan mode disarms the
    // rectangle.
    m_rectangleArmed = false;
    m_rectangleDragging = false;
    m_panMode = true;
    updateCursor();
}

void ImageView::StopMove()
{
    m_panMode = false;
    m_panning = false;
    updateCursor();
}

void ImageView::updateCursor()
{
    // The first state that holds picks the cursor: an armed rectangle, then a drag in progress,
    // then pan mode, else the default.
    if (m_rectangleArmed)
        viewport()->setCursor(Qt::CrossCursor);
    else if (m_panning)
        viewport()->setCursor(Qt::ClosedHandCursor);
    else if (m_panMode)
        viewport()->setCursor(Qt::OpenHandCursor);
    else
        viewport()->unsetCursor();
}

// --- regions ---------------------------------------------------------------

void ImageView::setRegionPen(const QPen& pen)
{
    m_regionPen = pen;
    viewport()->update();
}

void ImageView::setRegionPenColor(const QColor& color)
{
    m_regionPen.setColor(color);
    viewport()->update();
}

void ImageView::setRegionPenStyle(int style)
{
    m_regionPen.setStyle(penStyle(style));
    viewport()->update();
}

void ImageView::setRegionPenWidth(int width)
{
    // Negative widths become 0.
    m_regionPen.setWidth(std::max(0, width));
    viewport()->update();
}

void ImageView::RegionStartRectangle()
{
    // Leaves pan mode and any pan drag before arming the rectangle.
    m_panMode = false;
    m_panning = false;
    m_rectangleArmed = true;
    m_rectangleDragging = false;
    updateCursor();
}

int ImageView::addRegion(const QList<QPoint>& points, const QString& text)
{
    // The id comes from the region list, which counts up from 1 and never reuses one.
    const int id = m_regions.add(points, text);
    viewport()->update();
    return id;
}

void ImageView::RegionClear()
{
    m_regions.clear();
    // Otherwise the hovered id would name a region that no longer exists.
    m_hoveredRegion = 0;
    viewport()->update();
}

// --- clipboard and menu ----------------------------------------------------

void ImageView::copyToClipboard() const
{
    if (!picture().isNull())
        QGuiApplication::clipboard()->setImage(picture());
}

bool ImageView::pasteFromClipboard()
{
    const QImage pasted = QGuiApplication::clipboard()->image();
    if (pasted.isNull())
        return false;
    // setPicture keeps the old zoom and scroll, so the pasted picture is fitted next.
    setPicture(pasted);
    ZoomFit();
    emit pictureDroppedOrPasted();
    return true;
}

std::unique_ptr<QMenu> ImageView::createContextMenu(QWidget* parent)
{
    // The caller owns the menu; each action is tied to this view, so Qt drops the connection if
    // the view is destroyed first.
    auto menu = std::make_unique<QMenu>(parent);
    const bool hasPicture = !picture().isNull();
    menu->addAction(tr("Zoom In"), this, [this] { ZoomPlus(kMenuZoomStep); })->setEnabled(hasPicture);
    menu->addAction(tr("Zoom Out"), this, [this] { ZoomMinus(kMenuZoomStep); })->setEnabled(hasPicture);
    menu->addAction(tr("Fit"), this, [this] { ZoomFit(); })->setEnabled(hasPicture);
    menu->addAction(tr("100%"), this, [this] { setZoom(1.0); })->setEnabled(hasPicture);
    menu->addAction(tr("200%"), this, [this] { setZoom(2.0); })->setEnabled(hasPicture);
    menu->addSeparator();
    // Checkable, so the lambda receives the new checked state; it starts checked while pan mode is
    // on.
    QAction* move = menu->addAction(tr("Move Picture"), this, [this](bool on) {
        if (on)
            StartMove();
        else
            StopMove();
    });
    move->setCheckable(true);
    move->setChecked(m_panMode);
    if (m_clipboard) {
        menu->addSeparator();
        menu->addAction(tr("Copy"), this, [this] { copyToClipboard(); })->setEnabled(hasPicture);
        // Paste is enabled from the clipboard's contents at the time the menu is built.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        menu->addAction(tr("Paste"), this, [this] { pasteFromClipboard(); })
            ->setEnabled(data && data->hasImage());
    }
    return menu;
}
