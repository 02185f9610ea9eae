#include "viewer/ViewerHarness.h"

#include "viewer/OutsidePictureView.h"
#include "viewer/ViewerControls.h"
#include "widgets/ImageView.h"

#include <QAction>
#include <QPushButton>
#include <QtTest>

class TestScanInMainView : public QObject {
    Q_OBJECT
private:
    static bool fileCommandsEnabled(const ViewerControls& ui)
    {
        return ui.mnuSave->isEnabled() && ui.mnuSaveCropped->isEnabled() && ui.Crop->isEnabled();
    }
    static bool fileCommandsDisabled(const ViewerControls& ui)
    {
        return !ui.mnuSave->isEnabled() && !ui.mnuSaveCropped->isEnabled() && !ui.Crop->isEnabled();
    }

private slots:
    void scanIsShownBesideTheList()
    {
        ViewerHarness h;
        h.open();
        const QStringList pictures = h.showFirst(3);
        QVERIFY(!pictures.isEmpty());
        const ViewerControls& ui = h.window->controls();
        QVERIFY(fileCommandsEnabled(ui));
        OutsidePictureView scans(h.window->context());
        const int current = h.state.CurrentPicture;
        const QStringList panels{h.panel(1), h.panel(2), h.panel(3)};
        const double zoom = ui.THBImage1->zoom();

        QImage page(100, 400, QImage::Format_RGB888);
        page.fill(Qt::green);
        scans.show(page);
        QCOMPARE(ui.THBImage1->picture().size(), page.size());
        QCOMPARE(ui.THBImage1->picture().pixel(50, 200), qRgb(0, 255, 0));
        QCOMPARE(ui.THBImage1->zoom(), zoom);   // not refitted
        QVERIFY(scans.isShown());
        QVERIFY(fileCommandsDisabled(ui));
        // The list, the current picture, its working copy and the status bar stay.
        QCOMPARE(h.state.PictureList, pictures);
        QCOMPARE(h.state.CurrentPicture, current);
        QCOMPARE(h.window->context().editPath, pictures.first());
        QCOMPARE(h.window->context().edit.Picture().size(), QSize(320, 240));
        QCOMPARE((QStringList{h.panel(1), h.panel(2), h.panel(3)}), panels);
        QVERIFY(!h.window->context().viewShowsCurrent);

        // A second page replaces the first.
        page.fill(Qt::blue);
        scans.show(page);
        QCOMPARE(ui.THBImage1->picture().pixel(50, 200), qRgb(0, 0, 255));
        QVERIFY(fileCommandsDisabled(ui));

        // Next shows the next listed picture, and the commands are back.
        h.window->paging().Next();
        QVERIFY(h.waitShown(pictures[1]));
        QVERIFY(!scans.isShown());
        QVERIFY(fileCommandsEnabled(ui));
        QCOMPARE(ui.THBImage1->picture().size(), QSize(320, 240));
    }

    void editingTheCurrentPictureEndsTheScanView()
    {
        ViewerHarness h;
        h.open();
        const QStringList pictures = h.showFirst(2);
        QVERIFY(!pictures.isEmpty());
        OutsidePictureView scans(h.window->context());
        QImage page(50, 50, QImage::Format_RGB888);
        page.fill(Qt::green);
        scans.show(page);
        // Grey works on the listed picture: it comes back into the view.
        h.window->controls().BW->click();
        QCOMPARE(h.window->controls().THBImage1->picture().size(), QSize(320, 240));
        QVERIFY(fileCommandsEnabled(h.window->controls()));
        QVERIFY(h.window->context().viewShowsCurrent);
    }
};

QTEST_MAIN(TestScanInMainView)
#include "tst_scaninmainview.moc"
