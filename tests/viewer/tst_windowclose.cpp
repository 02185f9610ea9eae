#include "ViewerHarness.h"

#include "viewer/ViewerControls.h"
#include "viewer/ViewerFileCommands.h"
#include "widgets/ImageView.h"

#include <QAction>
#include <QLineEdit>

// Closing the main window ends the program: Quit runs once, and the window
// is then taken down with every control, command group and event filter it
// holds. The address sanitizer build of this test catches any part of the
// window that is used after it is gone.
class TestWindowClose : public QObject {
    Q_OBJECT

    enum Route { CtrlQ, QuitMenuItem, CloseBox };
    enum Focus { PictureView, Thumbnails, RenameBox, JumpBox, NoFocus };

private slots:
    void initTestCase()
    {
        // Quit ends the program itself; closing a test's window must not.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void closingEndsTheProgramOnceAndTakesTheWindowDown_data()
    {
        QTest::addColumn<int>("route");
        QTest::addColumn<int>("focus");
        const struct {
            const char* name;
            Route route;
        } routes[] = {{"Ctrl+Q", CtrlQ}, {"File > Quit", QuitMenuItem}, {"close box", CloseBox}};
        const struct {
            const char* name;
            Focus focus;
        } focuses[] = {{"picture", PictureView},
                       {"thumbnails", Thumbnails},
                       {"rename box", RenameBox},
                       {"jump box", JumpBox},
                       {"nothing", NoFocus}};
        for (const auto& route : routes) {
            for (const auto& focus : focuses)
                QTest::addRow("%s, focus on %s", route.name, focus.name) << int(route.route) << int(focus.focus);
        }
    }

    void closingEndsTheProgramOnceAndTakesTheWindowDown()
    {
        QFETCH(int, route);
        QFETCH(int, focus);
        ViewerHarness h;
        LumivoViewer& w = h.open();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QStringList pictures = h.showFirst(3);
        QVERIFY(!pictures.isEmpty());
        int ended = 0;
        w.fileCommands().setProgramEnder([&] { ++ended; });

        const ViewerControls& ui = w.controls();
        switch (Focus(focus)) {
        case PictureView:
            ui.THBImage1->setFocus();
            break;
        case Thumbnails:
            ui.Tab1->setCurrentIndex(1);
            ui.THBImgThumb1->setFocus();
            break;
        case RenameBox:
            QTest::mouseClick(ui.RenamePicture, Qt::LeftButton);
            QTest::keyClicks(ui.RenamePicture, QStringLiteral("Trip"));
            break;
        case JumpBox:
            QTest::mouseClick(ui.JumpTo, Qt::LeftButton);
            QTest::keyClicks(ui.JumpTo, QStringLiteral("2"));
            break;
        case NoFocus:
            if (QWidget* focused = w.focusWidget())
                focused->clearFocus();
            break;
        }
        QWidget* const focused = w.focusWidget();

        switch (Route(route)) {
        case CtrlQ:
            QTest::keyClick(focused ? focused : &w, Qt::Key_Q, Qt::ControlModifier);
            break;
        case QuitMenuItem:
            ui.nmuQuit->trigger();
            break;
        case CloseBox:
            QVERIFY(w.close());
            break;
        }
        QCOMPARE(ended, 1);
        QVERIFY(w.fileCommands().hasQuit());
        QCOMPARE(h.messages.count(), 0);

        // The program's end takes the window down after Quit.
        QPointer<QLineEdit> renameBox = ui.RenamePicture;
        h.window.reset();
        QVERIFY(renameBox.isNull());
        QTest::qWait(0);
    }
};

QTEST_MAIN(TestWindowClose)
#include "tst_windowclose.moc"
