#pragma once

#include <QImage>
#include <QRectF>
#include <QWidget>

// The small overlay an ImageView shows in a corner while the zoomed picture
// is larger than the view: a thumbnail of the whole picture with a frame
// around the part that is visible. Pressing or dragging in it asks the view
// to centre on that point. Positions are fractions of the picture (0 to 1),
// so the overlay knows nothing of zoom or picture pixels.
class ImageViewNavigator : public QWidget {
    Q_OBJECT
public:
    explicit ImageViewNavigator(QWidget* parent = nullptr);

    // The thumbnail; the overlay takes its size plus a frame.
    void setThumbnail(const QImage& thumbnail);
    // The visible part as fractions of the picture's width and height.
    void setVisiblePart(const QRectF& fractions);
    QRectF visiblePart() const { return m_visible; }

    static constexpr int kFrame = 2;

signals:
    // The point of the picture, as fractions, that the view should centre on.
    void centreRequested(const QPointF& fractions);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF thumbnailRect() const;
    void requestCentre(const QPointF& pos);

    QImage m_thumbnail;
    QRectF m_visible{0.0, 0.0, 1.0, 1.0};
    bool m_dragging = false;
};
