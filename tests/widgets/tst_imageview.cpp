/*
 * Exercises ImageView through its public calls, simulated mouse, key and wheel events, and grabs
 * of its viewport. Each test gets a fresh 400 by 300 view, built and exposed in init and destroyed
 * in cleanup, so zoom, regions and modes do not carry over between tests. Pictures are made of
 * four solid quarters, so a grabbed pixel shows which part of the picture is painted there.
 * Signals are caught with QSignalSpy and checked for count and arguments. Positions are compared
 * through mapToPicture and mapFromPicture, with a tolerance where rounding to view pixels is
 * expected.
 */
#include "widgets/ImageView.h"
#include "widgets/ImageViewNavigator.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

constexpr QRgb kTopLeft = 0xffff0000;     // red
constexpr QRgb kTopRight = 0xff00ff00;    // green
constexpr QRgb kBottomLeft = 0xff0000ff;  // blue
constexpr QRgb kBottomRight = 0xffffff00; // yellow
// A colour no honest reduction of the quarters has.
constexpr QRgb kReadyLevel = 0xffff00ff;  // magenta

// Four plain quarters, so that what the view paints can be told apart.
QImage quarters(const QSize& size)
{
    // Format_RGB32 lets each scan line be written as QRgb words. The halves are split by integer
    // division, so with an odd height of 5, rows 0 and 1 are top and rows 2 to 4 bottom.
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const bool top = y < size.height() / 2;
        for (int x = 0; x < size.width(); ++x) {
            const bool left = x < size.width() / 2;
            line[x] = top ? (left ? kTopLeft : kTopRight) : (left ? kBottomLeft : kBottomRight);
        }
    }
    return picture;
}

QPointF viewCentre(const ImageView& view)
{
    // The centre is taken from the viewport, the space mapToPicture works in. The viewport shrinks
    // when scroll bars appear, so this can differ from the widget's centre.
    return {view.viewport()->width() / 2.0, view.viewport()->height() / 2.0};
}

} // namespace

class TestImageView : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fitShowsWholePictureCentred_data();
    void fitShowsWholePictureCentred();
    void zoomKeepsViewCentre_data();
    void zoomKeepsViewCentre();
    void displayedPartInCorner();
    void paintsTheVisiblePart();
    void setPictureSharesPixelsAndKeepsZoom();
    void readyLevelIsPaintedFrom_data();
    void readyLevelIsPaintedFrom();
    void draggedRectangleBecomesRegion_data();
    void draggedRectangleBecomesRegion();
    void clickWithoutDragMakesNoRegion();
    void regionLookupAndClear();
    void pointerOverRegion();
    void keyFlagsOfMouseDown_data();
    void keyFlagsOfMouseDown();
    void panModeDragsPicture();
    void ctrlWheelZoomsAroundPointer();
    void clipboardRoundTrip();
    void contextMenuHasZoomItems();
    void navigatorOnlyWhileZoomedIn();
    void stretchWithoutAspectFillsView();

private:
    // Held by pointer so that cleanup can destroy the view and init can build a new one for the
    // next test.
    std::unique_ptr<ImageView> m_view;
};

void TestImageView::init()
{
    m_view = std::make_unique<ImageView>();
    m_view->reset(false);
    m_view->resize(400, 300);
    m_view->show();
    // Waiting for exposure makes the viewport's size and grabs real before any test reads them. A
    // failure here fails the current test.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestImageView::cleanup()
{
    m_view.reset();
}

void TestImageView::fitShowsWholePictureCentred_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<double>("expectedZoom");
    // The expected zoom is the smaller of the two side ratios. For 800x200 in 400x300 that is
    // min(0.5, 1.5) = 0.5, and 300x1200 gives min(1.33, 0.25) = 0.25. 40x30 gives 10 on both
    // sides, so fitting enlarges small pictures too.
    QTest::newRow("wide") << QSize(800, 200) << 0.5;
    QTest::newRow("tall") << QSize(300, 1200) << 0.25;
    QTest::newRow("small, enlarged") << QSize(40, 30) << 10.0;
}

void TestImageView::fitShowsWholePictureCentred()
{
    QFETCH(QSize, pictureSize);
    QFETCH(double, expectedZoom);
    m_view->setPicture(quarters(pictureSize));
    // Zooming first makes ZoomFit prove that it resets both zoom and scroll position, rather than
    // passing only because the view was fresh.
    m_view->ZoomPlus(3.0); // start from a zoomed, scrolled view
    m_view->ZoomFit();

    QCOMPARE(m_view->zoom(), expectedZoom);
    QVERIFY(m_view->isFitted());
    QCOMPARE(m_view->SizePicDisplayedPart(), QRect(QPoint(0, 0), pictureSize));
    QVERIFY(!m_view->horizontalScrollBar()->isVisible());
    QVERIFY(!m_view->verticalScrollBar()->isVisible());
    // The picture's centre lies at the view's centre.
    const QPointF centre = m_view->mapFromPicture(QPointF(pictureSize.width() / 2.0,
                                                          pictureSize.height() / 2.0));
    // One pixel of slack allows for rounding the centring offset to whole view pixels.
    QVERIFY(std::abs(centre.x() - 200) <= 1 && std::abs(centre.y() - 150) <= 1);

    // A fitted view keeps fitting when it grows.
    m_view->resize(800, 600);
    // Doubling both view sides doubles both ratios, so a fitted view rescales to twice its zoom
    // instead of keeping the old value.
    QCOMPARE(m_view->zoom(), expectedZoom * 2);
}

void TestImageView::zoomKeepsViewCentre_data()
{
    QTest::addColumn<bool>("plus");
    QTest::addColumn<double>("step");
    // step is relative: plus multiplies the zoom by 1 + step and minus divides by it. Step 1.0
    // therefore doubles or halves, and 0.01 checks a small change.
    QTest::newRow("plus doubles") << true << 1.0;
    QTest::newRow("minus halves") << false << 1.0;
    QTest::newRow("plus small step") << true << 0.01;
}

void TestImageView::zoomKeepsViewCentre()
{
    QFETCH(bool, plus);
    QFETCH(double, step);
    m_view->setPicture(quarters({2000, 1600}));
    m_view->setZoom(0.5);
    m_view->centreOn({900, 700}); // off the picture's centre, within reach at every zoom
    const QPointF before = m_view->mapToPicture(viewCentre(*m_view));
    QSignalSpy zoomSpy(m_view.get(), &ImageView::zoomChanged);

    if (plus)
        m_view->ZoomPlus(step);
    else
        m_view->ZoomMinus(step);

    // From 0.5 the expected zooms are 1.0, 0.25 and 0.505, and exactly one zoomChanged must carry
    // that same value.
    const double expected = plus ? 0.5 * (1 + step) : 0.5 / (1 + step);
    QCOMPARE(m_view->zoom(), expected);
    QCOMPARE(zoomSpy.count(), 1);
    QCOMPARE(zoomSpy.first().first().toDouble(), expected);
    const QPointF after = m_view->mapToPicture(viewCentre(*m_view));
    // One view pixel expressed in picture pixels, for example 1 at zoom 1.0 and about 1.98 at
    // 0.505.
    const double tolerance = 1.0 / m_view->zoom();
    QVERIFY2(std::abs(after.x() - before.x()) <= tolerance
                 && std::abs(after.y() - before.y()) <= tolerance,
             qPrintable(QStringLiteral("centre moved from %1,%2 to %3,%4")
                            .arg(before.x()).arg(before.y()).arg(after.x()).arg(after.y())));
}

void TestImageView::displayedPartInCorner()
{
    m_view->setPicture(quarters({1000, 800}));
    m_view->setZoom(2.0);
    m_view->horizontalScrollBar()->setValue(0);
    m_view->verticalScrollBar()->setValue(0);
    const QSize viewport = m_view->viewport()->size();
    // At zoom 2 the picture covers 2000x1600, more than the view in both directions. Both scroll
    // bars therefore appear and take room from the viewport.
    QVERIFY(viewport.width() < 400); // the scroll bars took their room

    const QRect part = m_view->SizePicDisplayedPart();
    QCOMPARE(part.topLeft(), QPoint(0, 0));
    // At zoom 2 each picture pixel spans two view pixels, and a partly visible one still counts.
    // An odd viewport width w therefore gives ceil(w / 2) columns.
    QCOMPARE(part.width(), int(std::ceil(viewport.width() / 2.0)));
    QCOMPARE(part.height(), int(std::ceil(viewport.height() / 2.0)));

    m_view->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->maximum());
    m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->maximum());
    const QRect end = m_view->SizePicDisplayedPart();
    // At maximum scroll the part must end on the last column and row, 999 and 799, which QRect's
    // right and bottom include.
    QCOMPARE(end.right(), 999);
    QCOMPARE(end.bottom(), 799);

    m_view->setPicture(QImage());
    // A null picture leaves nothing on display, so the part is empty rather than keeping the old
    // bounds.
    QVERIFY(m_view->SizePicDisplayedPart().isEmpty());
}

void TestImageView::paintsTheVisiblePart()
{
    // Fitted: a large picture is painted from a reduced copy, all four
    // quarters in place.
    m_view->setPicture(quarters({4000, 3000}));
    // 4000x3000 fits at 0.1. Sampling the middle of each view quarter, such as 100,75 for the top
    // left, checks that the reduced copy keeps every quarter in its place.
    m_view->ZoomFit();
    QImage shot = m_view->viewport()->grab().toImage();
    QCOMPARE(shot.pixel(100, 75), kTopLeft);
    QCOMPARE(shot.pixel(300, 75), kTopRight);
    QCOMPARE(shot.pixel(100, 225), kBottomLeft);
    QCOMPARE(shot.pixel(300, 225), kBottomRight);

    // Zoomed into the bottom-right corner: only that quarter is seen.
    m_view->setZoom(1.0);
    // At zoom 1 the bottom-right quarter alone is 2000x1500, larger than the view. Scrolling to
    // the end therefore shows nothing but that quarter, near corner and far corner alike.
    m_view->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->maximum());
    m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->maximum());
    shot = m_view->viewport()->grab().toImage();
    QCOMPARE(shot.pixel(5, 5), kBottomRight);
    QCOMPARE(shot.pixel(shot.width() - 5, shot.height() - 5), kBottomRight);
}

void TestImageView::setPictureSharesPixelsAndKeepsZoom()
{
    const QImage picture = quarters({1200, 900});
    m_view->setPicture(picture);
    // Equal constBits means the view holds the caller's pixel buffer rather than pixels of its
    // own.
    QCOMPARE(m_view->picture().constBits(), picture.constBits());

    m_view->setZoom(1.5);
    m_view->centreOn({300, 200});
    const QRect part = m_view->SizePicDisplayedPart();
    QSignalSpy changed(m_view.get(), &ImageView::pictureChanged);
    // A grayscale conversion keeps the size, so the view treats it as the same geometry.
    // pictureChanged fires once, and the zoom and displayed part stay as they were.
    m_view->setPicture(picture.convertToFormat(QImage::Format_Grayscale8)); // same size, in place
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_view->zoom(), 1.5);
    QCOMPARE(m_view->SizePicDisplayedPart(), part);
}

void TestImageView::readyLevelIsPaintedFrom_data()
{
    // A fitted 4000x3000 picture in 400x300 is painted from its 1/8 level.
    QTest::addColumn<QSize>("levelSize");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("used");
    // 4000x3000 divided by 8 is 500x375. A level one row short, or not in a 32-bit format, must be
    // ignored, and the view reduces the full picture instead.
    QTest::newRow("the 1/8 level") << QSize(500, 375) << int(QImage::Format_RGB32) << true;
    // Stored as the 1/4 level, from which the 1/8 one is reduced.
    QTest::newRow("a larger level") << QSize(1000, 750) << int(QImage::Format_RGB32) << true;
    QTest::newRow("a pixel off") << QSize(500, 374) << int(QImage::Format_RGB32) << false;
    QTest::newRow("not 32-bit") << QSize(500, 375) << int(QImage::Format_RGB888) << false;
}

void TestImageView::readyLevelIsPaintedFrom()
{
    QFETCH(QSize, levelSize);
    QFETCH(int, format);
    QFETCH(bool, used);
    QImage level(levelSize, QImage::Format(format));
    // The level is filled with a colour no reduction of the quarters can yield, so that colour in
    // the grab proves the level was painted.
    level.fill(QColor::fromRgb(kReadyLevel));

    m_view->setPicture(quarters({4000, 3000}), level);
    m_view->ZoomFit();
    const QImage shot = m_view->viewport()->grab().toImage();
    // When the level is rejected, the two sample points fall in the top-left and bottom-right
    // quarters of the real picture.
    QCOMPARE(shot.pixel(100, 75), used ? kReadyLevel : kTopLeft);
    QCOMPARE(shot.pixel(300, 225), used ? kReadyLevel : kBottomRight);
}

void TestImageView::draggedRectangleBecomesRegion_data()
{
    // The points are in view coordinates. At fit zoom 0.5 with no margin, view point p lies over
    // picture point 2p.
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    // The 800 x 600 picture is fitted at 0.5 into the 400 x 300 view.
    QTest::newRow("top-left to bottom-right") << QPoint(50, 40) << QPoint(250, 140);
    QTest::newRow("bottom-right to top-left") << QPoint(250, 140) << QPoint(50, 40);
    QTest::newRow("bottom-left to top-right") << QPoint(50, 140) << QPoint(250, 40);
}

void TestImageView::draggedRectangleBecomesRegion()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    m_view->setPicture(quarters({800, 600}));
    m_view->ZoomFit();
    QSignalSpy spy(m_view.get(), &ImageView::newRegion);

    // Arms rectangle drawing, which the next left drag uses.
    m_view->RegionStartRectangle();
    QVERIFY(m_view->isDrawingRectangle());
    QWidget* viewport = m_view->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // Moving through the midpoint gives the view movement events between press and release, as a
    // real drag would.
    QTest::mouseMove(viewport, (from + to) / 2);
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);

    QCOMPARE(spy.count(), 1);
    const auto region = spy.first().first().value<ImageRegion>();
    // Whatever the drag direction, the corners become 100,80 and 500,280, which are twice 50,40
    // and 250,140. They are listed from the top left, with the first point repeated to close the
    // outline, hence five points.
    const QList<QPoint> expected{{100, 80}, {500, 80}, {500, 280}, {100, 280}, {100, 80}};
    QCOMPARE(region.NumPoints(), 5);
    QCOMPARE(region.points, expected);
    QCOMPARE(region.GetPoint(2), QPoint(500, 280));
    QVERIFY(region.text.isEmpty());
    QCOMPARE(m_view->regionCount(), 1);
    QVERIFY(!m_view->isDrawingRectangle()); // once only

    // A further drag draws nothing.
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // Drawing mode ended with the first region, so this press and release make no second region.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    QCOMPARE(spy.count(), 1);
}

void TestImageView::clickWithoutDragMakesNoRegion()
{
    m_view->setPicture(quarters({800, 600}));
    m_view->setZoom(0.4); // 320 x 240, centred with a margin of 40 and 30
    QSignalSpy spy(m_view.get(), &ImageView::newRegion);
    m_view->RegionStartRectangle();
    // A click with no movement makes no region and leaves drawing mode armed for the next drag.
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(spy.count(), 0);
    QVERIFY(m_view->isDrawingRectangle());

    // A drag reaching beyond the picture is clipped to it.
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, {}, QPoint(280, 190));
    QTest::mouseMove(m_view->viewport(), QPoint(395, 295));
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, {}, QPoint(395, 295));
    QCOMPARE(spy.count(), 1);
    const auto region = spy.first().first().value<ImageRegion>();
    // View 280,190 maps to ((280 - 40) / 0.4, (190 - 30) / 0.4) = 600,400. View 395,295 lies past
    // the picture's edge at view 360,270, so the far corner is clipped to 800,600.
    QCOMPARE(region.GetPoint(0), QPoint(600, 400));
    QCOMPARE(region.GetPoint(2), QPoint(800, 600));
}

void TestImageView::regionLookupAndClear()
{
    m_view->setPicture(quarters({800, 600}));
    // addRegion returns an id and stores the points and text as given. The outline need not be
    // closed: the first region has three points.
    const int first = m_view->addRegion({{10, 10}, {50, 10}, {50, 50}}, QStringLiteral("/pics/a.jpg"));
    const int second = m_view->addRegion({{0, 0}}, QStringLiteral("b"));
    QVERIFY(first != second);
    QCOMPARE(m_view->regionCount(), 2);

    const std::optional<ImageRegion> found = m_view->RegionGetById(first);
    QVERIFY(found.has_value());
    QCOMPARE(found->text, QStringLiteral("/pics/a.jpg"));
    QCOMPARE(found->NumPoints(), 3);
    QCOMPARE(found->GetPoint(1), QPoint(50, 10));
    // An index past the last point yields a null QPoint rather than an error.
    QCOMPARE(found->GetPoint(7), QPoint()); // no such point
    QVERIFY(!m_view->RegionGetById(12345).has_value());

    m_view->RegionClear();
    QCOMPARE(m_view->regionCount(), 0);
    QVERIFY(!m_view->RegionGetById(first).has_value());
    // Ids are not reused, so an old id never finds a new region.
    const int third = m_view->addRegion({{1, 1}}, {});
    QVERIFY(third != first && third != second);

    // A picture of another size drops the regions; one of the same size keeps them.
    m_view->setPicture(quarters({800, 600}));
    // Same-size pictures keep the region added after the clear, while swapped dimensions drop it.
    QCOMPARE(m_view->regionCount(), 1);
    m_view->setPicture(quarters({600, 800}));
    QCOMPARE(m_view->regionCount(), 0);
}

void TestImageView::pointerOverRegion()
{
    m_view->setPicture(quarters({800, 600}));
    m_view->ZoomFit(); // 0.5: picture pixel p lies at view p / 2
    // The tolerance is in view pixels. The outline's right side at picture x 300 lies at view x
    // 150, so a move to 158 is inside the tolerance and 165 is outside it.
    m_view->setRegionDetectTolerance(10);
    const int id = m_view->addRegion({{100, 100}, {300, 100}, {300, 300}, {100, 300}, {100, 100}},
                                     QStringLiteral("x"));
    QSignalSpy spy(m_view.get(), &ImageView::pointerOverRegion);
    QWidget* viewport = m_view->viewport();

    // Moves are made with no button held. The signal carries the region id and the picture point
    // under the pointer, here view 100,100 giving picture 200,200.
    QTest::mouseMove(viewport, QPoint(20, 250)); // far off
    QCOMPARE(spy.count(), 0);
    QTest::mouseMove(viewport, QPoint(100, 100)); // inside
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toInt(), id);
    QCOMPARE(spy.first().at(1).toInt(), 200);
    QCOMPARE(spy.first().at(2).toInt(), 200);
    // The signal fires on entering a region, not on every move inside it. Leaving and coming back
    // fires it again.
    QTest::mouseMove(viewport, QPoint(110, 110)); // still inside: no repeat
    QCOMPARE(spy.count(), 1);
    QTest::mouseMove(viewport, QPoint(20, 250));
    QTest::mouseMove(viewport, QPoint(158, 100)); // 8 view pixels right of the outline
    QCOMPARE(spy.count(), 2);
    QTest::mouseMove(viewport, QPoint(165, 100)); // beyond the tolerance
    QTest::mouseMove(viewport, QPoint(20, 250));
    QCOMPARE(spy.count(), 2);
}

void TestImageView::keyFlagsOfMouseDown_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("flags");
    // Each row expects a flag value combining the pressed button with the held modifiers. Rows
    // that share a button and differ only in modifiers show how the modifiers add to it.
    QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers() << 1;
    QTest::newRow("shift+left") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << 5;
    QTest::newRow("ctrl+shift+left")
        << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier) << 13;
    QTest::newRow("right") << Qt::RightButton << Qt::KeyboardModifiers() << 2;
    QTest::newRow("ctrl+middle") << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::ControlModifier)
                                 << 24;
}

void TestImageView::keyFlagsOfMouseDown()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, flags);
    m_view->setPicture(quarters({800, 600}));
    m_view->ZoomFit();
    // The popup menu is switched off so that the right-button row can be counted like the others.
    m_view->setPopupMenu(false);
    QSignalSpy spy(m_view.get(), &ImageView::mouseDownOnPicture);
    QTest::mousePress(m_view->viewport(), button, modifiers, QPoint(150, 100));
    QTest::mouseRelease(m_view->viewport(), button, modifiers, QPoint(150, 100));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toInt(), flags);
    // View 150,100 at fit zoom 0.5 is picture 300,200, sent after the flags.
    QCOMPARE(spy.first().at(1).toInt(), 300);
    QCOMPARE(spy.first().at(2).toInt(), 200);
}

void TestImageView::panModeDragsPicture()
{
    m_view->setPicture(quarters({2000, 2000}));
    m_view->setZoom(1.0);
    m_view->centreOn({1000, 1000});
    QScrollBar* h = m_view->horizontalScrollBar();
    QScrollBar* v = m_view->verticalScrollBar();
    const QPoint start(h->value(), v->value());
    QWidget* viewport = m_view->viewport();

    // Without pan mode a left drag leaves the picture where it is.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mouseMove(viewport, QPoint(150, 120));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(150, 120));
    // With pan mode off, the drag leaves both scroll values unchanged.
    QCOMPARE(QPoint(h->value(), v->value()), start);

    // Shift+click, as the main window does it, starts pan mode at once.
    connect(m_view.get(), &ImageView::mouseDownOnPicture, m_view.get(), [this](int flags) {
        if (flags == (ImageView::LeftButton | ImageView::ShiftKey))
            m_view->StartMove();
    });
    QTest::mousePress(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(200, 150));
    QVERIFY(m_view->isMoving());
    QTest::mouseMove(viewport, QPoint(150, 120));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(150, 120));
    // Dragging the pointer 50 left and 30 up carries the picture with it, so at zoom 1 the scroll
    // values rise by 50 and 30.
    QCOMPARE(QPoint(h->value(), v->value()), start + QPoint(50, 30));

    // Pan mode lasts over a fit and ends with Escape.
    m_view->ZoomFit();
    QVERIFY(m_view->isMoving());
    // Fitting leaves pan mode on, and Escape sent to the view ends it.
    QTest::keyClick(m_view.get(), Qt::Key_Escape);
    QVERIFY(!m_view->isMoving());
}

void TestImageView::ctrlWheelZoomsAroundPointer()
{
    m_view->setPicture(quarters({1600, 1200}));
    m_view->ZoomFit();
    const QPointF pointer(120, 90);
    const QPointF under = m_view->mapToPicture(pointer);
    // An angle delta of 120 is one wheel notch, and with Control held it zooms rather than
    // scrolls.
    QWheelEvent wheel(pointer, m_view->viewport()->mapToGlobal(pointer), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_view->viewport(), &wheel);

    // 1600x1200 fits at 0.25, and one notch multiplies that by 1.25 to give 0.3125. The picture
    // point under the pointer must stay within 4 picture pixels, about 1.3 view pixels at that
    // zoom.
    QCOMPARE(m_view->zoom(), 0.25 * 1.25);
    const QPointF after = m_view->mapToPicture(pointer);
    QVERIFY(std::abs(after.x() - under.x()) <= 4 && std::abs(after.y() - under.y()) <= 4);
}

void TestImageView::clipboardRoundTrip()
{
    const QImage picture = quarters({64, 48});
    m_view->setPicture(picture);
    // Clearing the clipboard first means that whatever it holds afterwards came from Ctrl+C.
    QApplication::clipboard()->clear();
    QTest::keyClick(m_view.get(), Qt::Key_C, Qt::ControlModifier);
    // Both sides are compared in RGB32 because the clipboard may hand back another format.
    QCOMPARE(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), picture);

    // This second view is never shown; key events are sent to it directly.
    ImageView other;
    other.resize(200, 150);
    QSignalSpy pasted(&other, &ImageView::pictureDroppedOrPasted);
    QTest::keyClick(&other, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(pasted.count(), 1);
    QCOMPARE(other.picture().convertToFormat(QImage::Format_RGB32), picture);

    // With the clipboard off, the keys do nothing.
    other.setClipboard(false);
    other.setPicture(QImage());
    QTest::keyClick(&other, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(other.picture().isNull());
    QCOMPARE(pasted.count(), 1);
}

void TestImageView::contextMenuHasZoomItems()
{
    m_view->setPicture(quarters({800, 600}));
    m_view->ZoomFit();
    // The menu is returned to the caller, who owns it. Item texts are matched exactly.
    const std::unique_ptr<QMenu> menu = m_view->createContextMenu();
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text();
    for (const char* item : {"Zoom In", "Zoom Out", "Fit", "100%", "200%", "Copy", "Paste"})
        QVERIFY2(texts.contains(QLatin1String(item)), item);

    const auto trigger = [&menu](const QString& text) {
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                action->trigger();
        }
    };
    // From fit at 0.5, Zoom In doubles to 1.0, 200% sets 2.0 outright, and Fit goes back to 0.5.
    trigger(QStringLiteral("Zoom In"));
    QCOMPARE(m_view->zoom(), 1.0);
    trigger(QStringLiteral("200%"));
    QCOMPARE(m_view->zoom(), 2.0);
    trigger(QStringLiteral("Fit"));
    QCOMPARE(m_view->zoom(), 0.5);
}

void TestImageView::navigatorOnlyWhileZoomedIn()
{
    m_view->setPicture(quarters({1600, 1200}));
    m_view->ZoomFit();
    // The navigator stays hidden while the picture fits, and it appears once a zoom step enlarges
    // the picture beyond the view.
    QVERIFY(!m_view->isNavigatorVisible());
    m_view->ZoomPlus(1.0);
    QVERIFY(m_view->isNavigatorVisible());

    // A press in the navigator centres the view on that point of the picture.
    ImageViewNavigator* navigator = m_view->navigator();
    // The thumbnail sits inside a frame of kFrame on each side. A point a quarter of the way
    // across the inner area marks picture point 400,300, one quarter of 1600x1200. Twenty pixels
    // of slack allow for the thumbnail's coarse scale.
    const QPoint thumbnailCentre(ImageViewNavigator::kFrame + (navigator->width() - 2 * ImageViewNavigator::kFrame) / 4,
                                 ImageViewNavigator::kFrame + (navigator->height() - 2 * ImageViewNavigator::kFrame) / 4);
    QTest::mouseClick(navigator, Qt::LeftButton, {}, thumbnailCentre);
    const QPointF centre = m_view->mapToPicture(viewCentre(*m_view));
    QVERIFY2(std::abs(centre.x() - 400) <= 20 && std::abs(centre.y() - 300) <= 20,
             qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));

    // Switching the preview off hides the navigator even while zoomed in, and switching it back on
    // shows it again.
    m_view->setPreviewScrollWindow(false);
    QVERIFY(!m_view->isNavigatorVisible());
    m_view->setPreviewScrollWindow(true);
    QVERIFY(m_view->isNavigatorVisible());
    m_view->ZoomFit();
    QVERIFY(!m_view->isNavigatorVisible());
}

void TestImageView::stretchWithoutAspectFillsView()
{
    m_view->setPicture(quarters({800, 200}));
    // Stretching without aspect scales each axis separately, so the picture's far corner 800,200
    // lands on the view's 400,300.
    m_view->setStretchPic(1);
    m_view->setKeepAspect(false);
    QCOMPARE(m_view->mapFromPicture({800, 200}), QPointF(400, 300));
    const QImage shot = m_view->viewport()->grab().toImage();
    QCOMPARE(shot.pixel(5, 5), kTopLeft);
    QCOMPARE(shot.pixel(395, 295), kBottomRight);

    // Keeping aspect uses the width ratio 0.5, smaller than the height ratio 1.5, so the picture
    // fills the width and is centred vertically.
    m_view->setKeepAspect(true); // fills the width, centred
    QCOMPARE(m_view->zoom(), 0.5);
    // ZoomPlus sets StretchPic to 0 and doubles the shown scale, taking 0.5 to 1.0.
    m_view->ZoomPlus(1.0); // ends stretching, zooms from the shown scale
    QCOMPARE(m_view->StretchPic(), 0);
    QCOMPARE(m_view->zoom(), 1.0);
}

QTEST_MAIN(TestImageView)
#include "tst_imageview.moc"
