/*
 * Draws a picture's thumbnail with the visible part framed and the rest dimmed, and turns presses
 * and drags on it into centreRequested signals. setThumbnail fixes the widget's size to the
 * thumbnail plus kFrame on each side. setVisiblePart repaints only when the fractions change.
 */
#include "widgets/ImageViewNavigator.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

ImageViewNavigator::ImageViewNavigator(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent fills the whole widget first, so Qt need not clear it beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("Drag to move the view"));
}

void ImageViewNavigator::setThumbnail(const QImage& thumbnail)
{
    // The same image data leaves nothing to redo.
    if (thumbnail.cacheKey() == m_thumbnail.cacheKey())
        return;
    m_thumbnail = thumbnail;
    setFixedSize(thumbnail.size() + QSize(2 * kFrame, 2 * kFrame));
    update();
}

void ImageViewNavigator::setVisiblePart(const QRectF& fractions)
{
    if (fractions == m_visible)
        return;
    m_visible = fractions;
    update();
}

QRectF ImageViewNavigator::thumbnailRect() const
{
    return QRectF(kFrame, kFrame, m_thumbnail.width(), m_thumbnail.height());
}

void ImageViewNavigator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(32, 32, 32));
    const QRectF picture = thumbnailRect();
    painter.drawImage(picture.topLeft(), m_thumbnail);

    // Dim what lies outside the visible part, then frame the visible part.
    const QRectF visible(picture.left() + m_visible.left() * picture.width(),
                         picture.top() + m_visible.top() * picture.height(),
                         m_visible.width() * picture.width(), m_visible.height() * picture.height());
    QPainterPath outside;
    outside.addRect(picture);
    QPainterPath inside;
    inside.addRect(visible);
    // outside minus inside leaves the part of the thumbnail beyond the visible part, which is
    // covered in translucent black.
    painter.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 110));
    painter.setPen(QPen(QColor(255, 210, 0), 1.5));
    painter.drawRect(visible.adjusted(0.5, 0.5, -0.5, -0.5));
}

void ImageViewNavigator::requestCentre(const QPointF& pos)
{
    const QRectF picture = thumbnailRect();
    if (picture.isEmpty())
        return;
    // Clamping keeps a drag past the thumbnail at its edge: a point left of the thumbnail requests
    // x 0.
    emit centreRequested({std::clamp((pos.x() - picture.left()) / picture.width(), 0.0, 1.0),
                          std::clamp((pos.y() - picture.top()) / picture.height(), 0.0, 1.0)});
}

void ImageViewNavigator::mousePressEvent(QMouseEvent* event)
{
    // Other buttons are ignored so they reach the parent.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = true;
    requestCentre(event->position());
}

void ImageViewNavigator::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        requestCentre(event->position());
}

void ImageViewNavigator::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}
