/*
 * Checks that a scanned page shown through OutsidePictureView takes over the main image view
 * without disturbing the picture list, the current picture, its working copy or the status bar.
 * While the scan is shown, every command that acts on the current picture's file must be disabled,
 * and clicking it must do nothing. Paging to the next listed picture removes the scan and enables
 * those commands again. ViewerHarness opens the window and a few listed pictures, and the tests
 * compare its state and panels before and after.
 */
#include "viewer/ViewerHarness.h"

#include "viewer/OutsidePictureView.h"
#include "viewer/ViewerControls.h"
#include "widgets/CommandBar.h"
#include "widgets/ImageView.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestScanInMainView : public QObject {
    Q_OBJECT
private:
    // The commands that work on the current picture's file or its working copy.
    static QList<QWidget*> fileControls(const ViewerControls& ui)
    {
        return {ui.Crop, ui.RotateLeft, ui.RotateRight, ui.BW, ui.Edit, ui.DeletePhoto, ui.RenamePicture,
                ui.Rename, ui.ToPrint, ui.fpOutlookBar1};
    }
    // Passes only if the two save menus and every file control are enabled.
    static bool fileCommandsEnabled(const ViewerControls& ui)
    {
        bool enabled = ui.mnuSave->isEnabled() && ui.mnuSaveCropped->isEnabled();
        for (const QWidget* control : fileControls(ui))
            enabled = enabled && control->isEnabled();
        return enabled;
    }
    // Passes only if every one of them is disabled. A mixed state fails both helpers, so neither
    // is the negation of the other.
    static bool fileCommandsDisabled(const ViewerControls& ui)
    {
        bool disabled = !ui.mnuSave->isEnabled() && !ui.mnuSaveCropped->isEnabled();
        for (const QWidget* control : fileControls(ui))
            disabled = disabled && !control->isEnabled();
        return disabled;
    }

private slots:
    void scanIsShownBesideTheList()
    {
        ViewerHarness h;
        h.open();
        // Three pictures are listed and the first is shown; an empty list means the harness had
        // nothing to show.
        const QStringList pictures = h.showFirst(3);
        QVERIFY(!pictures.isEmpty());
        const ViewerControls& ui = h.window->controls();
        QVERIFY(fileCommandsEnabled(ui));
        OutsidePictureView scans(h.window->context());
        const int current = h.state.CurrentPicture;
        const QStringList panels{h.panel(1), h.panel(2), h.panel(3)};
        // Kept to prove below that the scan is drawn at the zoom already in use.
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
        // The working copy still holds the listed picture at 320 by 240, not the 100 by 400 scan.
        QCOMPARE(h.window->context().edit.Picture().size(), QSize(320, 240));
        QCOMPARE((QStringList{h.panel(1), h.panel(2), h.panel(3)}), panels);
        // The context records that the view no longer shows the current picture.
        QVERIFY(!h.window->context().viewShowsCurrent);

        // A second page replaces the first.
        page.fill(Qt::blue);
        scans.show(page);
        QCOMPARE(ui.THBImage1->picture().pixel(50, 200), qRgb(0, 0, 255));
        QVERIFY(fileCommandsDisabled(ui));

        // Next shows the next listed picture, and the commands are back.
        h.window->paging().Next();
        // Paging goes on from the current picture, so the second listed picture follows.
        QVERIFY(h.waitShown(pictures[1]));
        QVERIFY(!scans.isShown());
        QVERIFY(fileCommandsEnabled(ui));
        // The view is back to a listed picture at 320 by 240.
        QCOMPARE(ui.THBImage1->picture().size(), QSize(320, 240));
    }

    void commandsOnTheListedPictureWaitForTheNextPicture_data()
    {
        QTest::addColumn<QString>("command");
        // Each row names one command; the same names are the keys of the button table below.
        for (const char* command : {"Delete", "Left", "Right", "B&W", "Edit", "Rename", "Print"})
            QTest::newRow(command) << QString::fromLatin1(command);
    }

    void commandsOnTheListedPictureWaitForTheNextPicture()
    {
        QFETCH(QString, command);
        ViewerHarness h;
        h.open();
        const QStringList pictures = h.showFirst(2);
        QVERIFY(!pictures.isEmpty());
        const ViewerControls& ui = h.window->controls();
        QFile listed(pictures.first());
        QVERIFY(listed.open(QIODevice::ReadOnly));
        // The file's bytes are kept so the test can prove below that no command changed it.
        const QByteArray bytes = listed.readAll();
        listed.close();
        const QStringList panels{h.panel(1), h.panel(2), h.panel(3), h.panel(5)};
        OutsidePictureView scans(h.window->context());
        QImage page(50, 60, QImage::Format_RGB888);
        page.fill(Qt::green);
        scans.show(page);

        // The status bar names the listed picture, but the view shows the
        // scan: nothing may act on the listed file.
        ui.RenamePicture->setText(QStringLiteral("renamed"));
        const QHash<QString, QAbstractButton*> buttons{
            {QStringLiteral("Delete"), ui.DeletePhoto}, {QStringLiteral("Left"), ui.RotateLeft},
            {QStringLiteral("Right"), ui.RotateRight},  {QStringLiteral("B&W"), ui.BW},
            {QStringLiteral("Edit"), ui.Edit},          {QStringLiteral("Rename"), ui.Rename},
            {QStringLiteral("Print"), ui.ToPrint}};
        QAbstractButton* button = buttons.value(command);
        QVERIFY(button);
        // The button is checked as disabled first; the click then shows that nothing behind it
        // runs either.
        QVERIFY(!button->isEnabled());
        button->click();
        QCOMPARE(ui.THBImage1->picture().size(), page.size());
        QVERIFY(scans.isShown());
        QVERIFY(fileCommandsDisabled(ui));
        QCOMPARE(h.state.PictureList, pictures);
        QVERIFY(listed.open(QIODevice::ReadOnly));
        QCOMPARE(listed.readAll(), bytes);
        listed.close();
        // No file with the typed name may appear in the listed picture's folder.
        QCOMPARE(QDir(QFileInfo(pictures.first()).path()).entryList({QStringLiteral("renamed*")}), QStringList());
        QCOMPARE((QStringList{h.panel(1), h.panel(2), h.panel(3), h.panel(5)}), panels);
        // No message may have been shown, so no command was attempted and reported.
        QVERIFY2(h.messages.texts().isEmpty(), qPrintable(h.messages.texts().join(QLatin1Char('\n'))));

        // The next picture brings them back.
        ui.RenamePicture->clear();
        h.window->paging().Next();
        QVERIFY(h.waitShown(pictures[1]));
        QVERIFY(fileCommandsEnabled(ui));
    }
};

// QTEST_MAIN is used here, unlike in the GUI-less intake tests, because the viewer window's
// widgets need a GUI application.
QTEST_MAIN(TestScanInMainView)
#include "tst_scaninmainview.moc"
