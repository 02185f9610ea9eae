// ImageView: painting and the handling of mouse, wheel and keys.
#include "widgets/ImageView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Each wheel notch with Ctrl zooms by this factor.
constexpr double kWheelZoomFactor = 1.25;
// From this many device pixels per picture pixel on, pixels are shown as
// squares instead of being interpolated.
constexpr double kPixelGridScale = 2.0;

// Translates the mouse event's buttons and modifiers into ImageView's flag bits. Merging button()
// into buttons() keeps the button that caused the event: on release buttons() no longer holds the
// released button, so a left release still reports LeftButton.
int keyFlags(const QMouseEvent& event)
{
    const Qt::MouseButtons buttons = event.buttons() | event.button();
    int flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= ImageView::LeftButton;
    if (buttons & Qt::RightButton)
        flags |= ImageView::RightButton;
    if (event.modifiers() & Qt::ShiftModifier)
        flags |= ImageView::ShiftKey;
    if (event.modifiers() & Qt::ControlModifier)
        flags |= ImageView::CtrlKey;
    if (buttons & Qt::MiddleButton)
        flags |= ImageView::MiddleButton;
    return flags;
}

// Gives the picture pixel that contains a picture-space point. floor rather than int truncation
// makes -0.5 give -1, so points left of or above the picture never land on pixel 0.
QPoint wholePixel(const QPointF& picturePos)
{
    return {int(std::floor(picturePos.x())), int(std::floor(picturePos.y()))};
}

} // namespace

// Only the exposed rectangle is filled with the background, then the picture and, over it, the
// regions are drawn. Without a picture only the background is painted.
void ImageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), m_background);
    if (picture().isNull())
        return;
    paintPicture(painter, event->rect());
    paintRegions(painter);
}

void ImageView::paintPicture(QPainter& painter, const QRect& exposed)
{
    const ImageViewGeometry g = geometry();
    const QRectF placed = g.pictureInView();
    const QRectF visible = placed & QRectF(exposed);
    if (visible.isEmpty())
        return;

    // Scale so that the picture spans exactly its content rectangle.
    const double sx = placed.width() / g.picture.width();
    const double sy = placed.height() / g.picture.height();
    const double dpr = viewport()->devicePixelRatioF();
    const ImageViewRenditions::Level level = m_renditions.levelFor(std::min(sx, sy) * dpr);
    const QImage& image = *level.image;
    // For example, sx 0.25 with a level whose factorX is 0.5 gives lx 0.5, two level pixels per
    // view pixel.
    const double lx = sx / level.factorX; // view pixels per level pixel
    const double ly = sy / level.factorY;

    // Only the visible source pixels, widened to whole pixels, are drawn.
    const QRectF wanted((visible.left() - placed.left()) / lx, (visible.top() - placed.top()) / ly,
                        visible.width() / lx, visible.height() / ly);
    // The visible part, in level pixels, is widened to whole pixels and kept inside the image.
    // target maps those whole pixels back to the view, so it can reach up to one level pixel
    // beyond visible; the clip below cuts that off.
    const QRect source = wanted.toAlignedRect() & image.rect();
    if (source.isEmpty())
        return;
    const QRectF target(placed.left() + source.left() * lx, placed.top() + source.top() * ly,
                        source.width() * lx, source.height() * ly);

    // Smoothing is off when level pixels map 1:1 to view pixels, or when each level pixel covers
    // at least kPixelGridScale device pixels, so zoomed-in pixels show as sharp squares.
    const double deviceScale = std::min(lx, ly) * dpr;
    const bool exact = std::abs(lx - 1.0) < 1e-9 && std::abs(ly - 1.0) < 1e-9;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !exact && deviceScale < kPixelGridScale);
    // save and restore confine the clip to this drawImage; paintRegions uses the same painter
    // afterwards and would otherwise be clipped to visible.
    painter.save();
    painter.setClipRect(visible);
    painter.drawImage(target, image, source);
    painter.restore();
}

// Each region is drawn as a polyline through its points mapped to view coordinates, or as a dot if
// it has one point. The polyline is not closed, so a closed shape must repeat its first point, as
// finishRectangle does.
void ImageView::paintRegions(QPainter& painter) const
{
    if (m_regions.isEmpty() && !m_rectangleDragging)
        return;
    const ImageViewGeometry g = geometry();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(m_regionPen);
    painter.setBrush(Qt::NoBrush);
    for (const ImageRegion& region : m_regions.all()) {
        QPolygonF shape;
        shape.reserve(region.points.size());
        for (const QPoint& point : region.points)
            shape.append(g.toView(QPointF(point)));
        if (shape.size() == 1)
            painter.drawPoint(shape.first());
        else
            painter.drawPolyline(shape);
    }
    if (m_rectangleDragging) {
        // Normalizing lets the band be dragged up or left; it is then cut to the picture's
        // rectangle.
        const QRectF band = QRectF(m_rectangleStart, m_rectangleEnd).normalized() & g.pictureInView();
        painter.drawRect(band);
    }
}

void ImageView::resizeEvent(QResizeEvent* event)
{
    // Resizes that arrive while m_inLayout is set are ignored, so this handler does not run
    // layoutChanged again for them.
    if (m_inLayout)
        return;
    if (m_fitted) {
        if (!picture().isNull())
            m_zoom = ImageViewGeometry::fitScale(picture().size(), fullViewportSize());
        layoutChanged();
        return;
    }
    // Keep the picture point at the centre of the view where it was.
    ImageViewGeometry before = geometry();
    // geometry() already reports the new size, so the old size is put back to find the picture
    // point at the old centre. Without a valid old size the view is only laid out.
    const bool keepCentre = !picture().isNull() && event->oldSize().isValid();
    if (keepCentre)
        before.viewport = event->oldSize();
    const QPointF centre =
        before.toPicture({before.viewport.width() / 2.0, before.viewport.height() / 2.0});
    layoutChanged();
    if (keepCentre)
        centreOn(centre);
}

void ImageView::scrollContentsBy(int, int)
{
    // Repaint rather than scroll the viewport, which would drag the
    // navigator overlay along.
    updateNavigator();
    viewport()->update();
}

// The signal carries the flags and the picture pixel under the pointer. A left press starts a
// rectangle drag when armed; a left press in pan mode, or a middle press, starts panning.
void ImageView::mousePressEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    const QPoint pixel = wholePixel(mapToPicture(pos));
    emit mouseDownOnPicture(keyFlags(*event), pixel.x(), pixel.y());

    // A receiver of the signal may just have switched modes (pan on Shift+click).
    if (event->button() == Qt::LeftButton && m_rectangleArmed && !picture().isNull()) {
        m_rectangleDragging = true;
        m_rectangleStart = pos;
        m_rectangleEnd = pos;
        viewport()->update();
        event->accept();
        return;
    }
    if ((event->button() == Qt::LeftButton && m_panMode) || event->button() == Qt::MiddleButton) {
        m_panning = true;
        // Panning stores the press point and the scroll values at the press. Each move sets the
        // scroll bars from these starting values, so rounding does not add up over many steps.
        m_panStart = pos.toPoint();
        m_panStartScroll = {horizontalScrollBar()->value(), verticalScrollBar()->value()};
        updateCursor();
    }
    event->accept();
}

void ImageView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    if (m_rectangleDragging) {
        m_rectangleEnd = pos;
        viewport()->update();
        return;
    }
    // Dragging 30 pixels right sets the horizontal value 30 below its start, so the picture
    // follows the pointer; the scroll bars keep the value within their range.
    if (m_panning) {
        const QPoint moved = pos.toPoint() - m_panStart;
        horizontalScrollBar()->setValue(m_panStartScroll.x() - moved.x());
        verticalScrollBar()->setValue(m_panStartScroll.y() - moved.y());
        return;
    }
    // Hover tracking runs only while no rectangle drag or pan is in progress.
    updateHoveredRegion(pos);
}

void ImageView::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the left button ends a rectangle drag.
    if (m_rectangleDragging && event->button() == Qt::LeftButton) {
        finishRectangle(event->position());
        return;
    }
    if (m_panning && (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton)) {
        m_panning = false;
        updateCursor();
    }
    event->accept();
}

void ImageView::finishRectangle(const QPointF& end)
{
    m_rectangleDragging = false;
    viewport()->update();
    const QPointF a = mapToPicture(m_rectangleStart);
    const QPointF b = mapToPicture(end);
    // Picture coordinates are rounded to the nearest pixel edge and clamped to 0..width or
    // 0..height, so the far edge may equal the size. Dragging from x 2.6 to 7.2 gives left 3 and
    // right 7, a region 4 pixels wide. Dragging from 10.4 to 10.6 rounds both to 10, so nothing is
    // made and the view stays armed.
    const auto edge = [](double value, int limit) {
        return std::clamp(int(std::lround(value)), 0, limit);
    };
    const int width = picture().width();
    const int height = picture().height();
    const int left = std::min(edge(a.x(), width), edge(b.x(), width));
    const int right = std::max(edge(a.x(), width), edge(b.x(), width));
    const int top = std::min(edge(a.y(), height), edge(b.y(), height));
    const int bottom = std::max(edge(a.y(), height), edge(b.y(), height));
    if (right <= left || bottom <= top)
        return; // a click, not a drag: keep waiting for a rectangle

    // A real rectangle disarms the mode. It is stored as a five-point path whose last point
    // repeats the first, which paintRegions draws as a closed outline.
    m_rectangleArmed = false;
    updateCursor();
    const int id = m_regions.add(
        {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}}, QString());
    const ImageRegion region = *m_regions.byId(id);
    emit newRegion(region);
}

// Region id 0 means no region. hitTest gets the picture-to-view mapping, so region points are
// compared with pos in view coordinates using m_regionTolerance. The signal goes out only when the
// hovered id changes to a non-zero id; moving off every region emits nothing.
void ImageView::updateHoveredRegion(const QPointF& pos)
{
    int id = 0;
    if (!m_regions.isEmpty()) {
        const ImageViewGeometry g = geometry();
        id = m_regions.hitTest(pos, m_regionTolerance,
                               [&g](const QPointF& point) { return g.toView(point); });
    }
    if (id == m_hoveredRegion)
        return;
    m_hoveredRegion = id;
    if (id != 0) {
        const QPoint pixel = wholePixel(mapToPicture(pos));
        emit pointerOverRegion(id, pixel.x(), pixel.y());
    }
}

void ImageView::leaveEvent(QEvent* event)
{
    // Clearing the hovered id makes re-entering the same region signal it again.
    m_hoveredRegion = 0;
    QAbstractScrollArea::leaveEvent(event);
}

void ImageView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // The event is accepted even when nothing changes, so Ctrl+wheel never falls back to
    // scrolling. 120 angleDelta units are one notch: one notch up multiplies the zoom by 1.25, two
    // by 1.5625, and one down by 0.8. Zooming keeps the pointer position fixed.
    event->accept();
    const double notches = event->angleDelta().y() / 120.0;
    if (picture().isNull() || notches == 0.0)
        return;
    zoomAround(zoom() * std::pow(kWheelZoomFactor, notches), event->position());
}

void ImageView::keyPressEvent(QKeyEvent* event)
{
    // Copy and Paste are handled only when m_clipboard is set.
    if (m_clipboard && event->matches(QKeySequence::Copy)) {
        copyToClipboard();
        event->accept();
        return;
    }
    if (m_clipboard && event->matches(QKeySequence::Paste)) {
        pasteFromClipboard();
        event->accept();
        return;
    }
    // Escape acts only while pan mode or rectangle mode is on: it cancels any rectangle drag and
    // calls StopMove. Every other key, and Escape otherwise, goes to the scroll area.
    if (event->key() == Qt::Key_Escape && (m_panMode || m_rectangleArmed)) {
        m_rectangleArmed = false;
        m_rectangleDragging = false;
        StopMove();
        viewport()->update();
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void ImageView::contextMenuEvent(QContextMenuEvent* event)
{
    // Without m_popupMenu the event is ignored so it can go on to the parent. exec blocks until
    // the menu closes, and the unique_ptr then deletes the menu.
    if (!m_popupMenu) {
        event->ignore();
        return;
    }
    const std::unique_ptr<QMenu> menu = createContextMenu(this);
    menu->exec(event->globalPos());
}
