#pragma once

#include "widgets/ImageRegion.h"
#include "widgets/ImageViewGeometry.h"
#include "widgets/ImageViewRenditions.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPen>

#include <memory>
#include <optional>

class QMenu;
class ImageViewNavigator;

// The picture view of the program. Shows one QImage, fitted or zoomed, with
// scroll bars, a navigator overlay, a pan mode, its own zoom menu, clipboard
// copy and paste, and regions (shapes in picture pixels drawn over the
// picture; a rectangle dragged by the user becomes one).
//
// Behaviour worth knowing:
// - ZoomFit() fits the whole picture into the view with its aspect kept,
//   enlarging small pictures too, whatever KeepAspect says, and the view
//   keeps fitting when it is resized, until a zoom command sets a zoom.
//   KeepAspect matters only while stretching.
// - With StretchPic non-zero the picture always fills the view: distorted
//   when KeepAspect is false, fitted when it is true. A zoom command ends
//   stretching (StretchPic becomes 0) and zooms from the shown scale.
// - setPicture() keeps the zoom and scroll position, so a picture changed in
//   place (greyed, say) stays where it was; callers fit when they want to.
//   It drops the regions when the new picture's size differs.
// - Pan mode (StartMove) lasts until Escape, StopMove() or
//   RegionStartRectangle(); it survives new pictures and fits. The middle
//   button drags the picture in any mode.
// - The region detect tolerance is in view pixels.
// - Painting resamples only the visible part, from a reduced copy of the
//   picture when the scale is below one half. The picture is shared, not
//   copied; only a picture in a format other than 32-bit RGB is converted,
//   once, for painting.
class ImageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Flags of mouseDownOnPicture().
    enum KeyFlag { LeftButton = 1, RightButton = 2, ShiftKey = 4, CtrlKey = 8, MiddleButton = 16 };
    enum Position { TopLeft = 0, Centre = 4, BottomRight = 8 };

    explicit ImageView(QWidget* parent = nullptr);
    ~ImageView() override;

    void setPicture(const QImage& picture);
    // The same, with a reduced copy of the picture made ahead of time (see
    // core/ReducedLevels.h: makeReducedLevel), which painting then uses
    // instead of reducing the picture itself. A copy that is not exactly
    // one of the picture's level sizes, or not 32-bit RGB, is ignored.
    void setPicture(const QImage& picture, const QImage& readyLevel);
    const QImage& picture() const { return m_renditions.source(); }
    // Size of the picture; (0, 0) when the view is empty.
    QSize SizePic() const { return picture().size(); }

    // Display settings; reset() applies the usual set.
    void setPositionPic(int position);
    int PositionPic() const { return m_position; }
    void setStretchPic(int stretch);
    int StretchPic() const { return m_stretch; }
    void setKeepAspect(bool keep);
    bool KeepAspect() const { return m_keepAspect; }
    void setScrolling(bool on);
    bool Scrolling() const { return m_scrolling; }
    void setPreviewScrollWindow(bool on);
    bool PreviewScrollWindow() const { return m_previewWindow; }
    void setClipboard(bool on) { m_clipboard = on; }
    bool Clipboard() const { return m_clipboard; }
    void setPopupMenu(bool on) { m_popupMenu = on; }
    bool PopupMenu() const { return m_popupMenu; }
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_background; }
    // Centred, no stretching, the given aspect setting, scroll bars,
    // navigator, clipboard and zoom menu on. Does not fit.
    void reset(bool keepAspect);

    // Zoom: view pixels per picture pixel (1.0 shows 100 %).
    double zoom() const;
    void setZoom(double zoom);
    bool isFitted() const { return m_fitted; }
    void ZoomFit();
    // Multiply or divide the zoom by (1 + step), keeping the centre of the view.
    void ZoomPlus(double step);
    void ZoomMinus(double step);
    void Redraw();

    void StartMove();
    void StopMove();
    bool isMoving() const { return m_panMode; }

    // Regions.
    void setRegionPen(const QPen& pen);
    QPen regionPen() const { return m_regionPen; }
    void setRegionPenColor(const QColor& color);
    // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none.
    void setRegionPenStyle(int style);
    void setRegionPenWidth(int width);
    void setRegionDetectTolerance(int pixels) { m_regionTolerance = pixels; }
    int regionDetectTolerance() const { return m_regionTolerance; }
    // The next left-button drag draws a rectangle that becomes a region.
    void RegionStartRectangle();
    bool isDrawingRectangle() const { return m_rectangleArmed; }
    int addRegion(const QList<QPoint>& points, const QString& text = {});
    std::optional<ImageRegion> RegionGetById(int id) const { return m_regions.byId(id); }
    const QList<ImageRegion>& regions() const { return m_regions.all(); }
    void RegionClear();
    int regionCount() const { return m_regions.count(); }

    // The part of the picture that the view shows, in picture pixels: the
    // whole picture when it fits, an empty rectangle when there is none.
    QRect SizePicDisplayedPart() const;
    // Viewport coordinates to picture pixels and back.
    QPointF mapToPicture(const QPointF& viewportPos) const;
    QPointF mapFromPicture(const QPointF& picturePos) const;
    // Centre the view on a point of the picture (as far as scrolling allows).
    void centreOn(const QPointF& picturePos);

    void copyToClipboard() const;
    // Shows the clipboard's picture, fitted; false when it holds none.
    bool pasteFromClipboard();
    // The view's zoom menu (also offering copy and paste while the clipboard
    // is on); shown on a right click while PopupMenu is on.
    std::unique_ptr<QMenu> createContextMenu(QWidget* parent = nullptr);
    bool isNavigatorVisible() const;
    ImageViewNavigator* navigator() const { return m_navigator; }

    QSize sizeHint() const override;

signals:
    void pictureChanged();
    void zoomChanged(double zoom);
    void newRegion(const ImageRegion& region);
    // The pointer entered a region; x and y in picture pixels.
    void pointerOverRegion(int id, int x, int y);
    // A mouse button went down; flags as KeyFlag, x and y in picture pixels.
    void mouseDownOnPicture(int keyFlags, int x, int y);
    void pictureDroppedOrPasted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ImageViewGeometry geometry() const;
    // The viewport's size without scroll bars.
    QSize fullViewportSize() const;
    double scaleX() const;
    double scaleY() const;
    // Sets the zoom keeping the picture point under anchor (viewport
    // coordinates; the centre when none) in place.
    void zoomAround(double zoom, const std::optional<QPointF>& anchor);
    void notifyZoom();
    void leaveStretch();
    void updateScrollBars();
    void updateNavigator();
    void updateCursor();
    void layoutChanged();
    void paintPicture(QPainter& painter, const QRect& exposed);
    void paintRegions(QPainter& painter) const;
    void finishRectangle(const QPointF& end);
    void updateHoveredRegion(const QPointF& pos);

    ImageViewRenditions m_renditions;
    ImageRegionList m_regions;
    ImageViewNavigator* m_navigator = nullptr;

    int m_position = Centre;
    int m_stretch = 0;
    bool m_keepAspect = true;
    bool m_scrolling = true;
    bool m_previewWindow = true;
    bool m_clipboard = true;
    bool m_popupMenu = true;
    QColor m_background{48, 48, 48};

    double m_zoom = 1.0;
    double m_reportedZoom = 1.0;
    bool m_fitted = false;
    bool m_inLayout = false;

    bool m_panMode = false;
    bool m_panning = false;
    QPoint m_panStart;
    QPoint m_panStartScroll;

    QPen m_regionPen{QColor(0, 0, 255), 2};
    int m_regionTolerance = 4;
    bool m_rectangleArmed = false;
    bool m_rectangleDragging = false;
    QPointF m_rectangleStart;
    QPointF m_rectangleEnd;
    int m_hoveredRegion = 0;
};
