#include "ViewerHarness.h"

#include "viewer/KeyMap.h"
#include "viewer/PagingButton.h"
#include "viewer/ViewerControls.h"
#include "widgets/ImageView.h"

#include <QLineEdit>

class TestKeys : public QObject {
    Q_OBJECT

    // A window showing the first of five pictures, its focus on the picture.
    struct Shown {
        ViewerHarness h;
        QStringList pictures;
        LumivoViewer* w = nullptr;
        Shown()
        {
            pictures = h.makePictures(5);
            w = &h.open();
            h.setList(pictures);
            w->paging().Next();
            w->controls().THBImage1->setFocus();
        }
    };

private slots:
    void keyMap_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("renameEmpty");
        QTest::addColumn<int>("action");
        const int none = Qt::NoModifier;
        const int keypad = Qt::KeypadModifier;
        QTest::newRow("space") << int(Qt::Key_Space) << none << true << int(KeyAction::Next);
        QTest::newRow("right") << int(Qt::Key_Right) << none << true << int(KeyAction::Next);
        QTest::newRow("keypad 6") << int(Qt::Key_6) << keypad << true << int(KeyAction::Next);
        QTest::newRow("digit 6") << int(Qt::Key_6) << none << true << int(KeyAction::None);
        QTest::newRow("left") << int(Qt::Key_Left) << none << true << int(KeyAction::Previous);
        QTest::newRow("keypad 4") << int(Qt::Key_4) << keypad << true << int(KeyAction::Previous);
        QTest::newRow("space while naming") << int(Qt::Key_Space) << none << false << int(KeyAction::None);
        QTest::newRow("left while naming") << int(Qt::Key_Left) << none << false << int(KeyAction::None);
        QTest::newRow("shift space") << int(Qt::Key_Space) << int(Qt::ShiftModifier) << true << int(KeyAction::Next);
        QTest::newRow("h") << int(Qt::Key_H) << none << false << int(KeyAction::Pan);
        QTest::newRow("z") << int(Qt::Key_Z) << none << true << int(KeyAction::Fit);
        QTest::newRow("equals") << int(Qt::Key_Equal) << none << true << int(KeyAction::ZoomIn);
        QTest::newRow("plus") << int(Qt::Key_Plus) << none << true << int(KeyAction::ZoomIn);
        QTest::newRow("full stop") << int(Qt::Key_Period) << none << true << int(KeyAction::ZoomIn);
        QTest::newRow("keypad plus") << int(Qt::Key_Plus) << keypad << true << int(KeyAction::None);
        QTest::newRow("comma") << int(Qt::Key_Comma) << none << true << int(KeyAction::ZoomOut);
        QTest::newRow("minus") << int(Qt::Key_Minus) << none << true << int(KeyAction::ZoomOut);
        QTest::newRow("keypad minus") << int(Qt::Key_Minus) << keypad << true << int(KeyAction::None);
        QTest::newRow("other") << int(Qt::Key_A) << none << true << int(KeyAction::None);
    }

    void keyMap()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, renameEmpty);
        QFETCH(int, action);
        QCOMPARE(int(windowKeyAction(key, Qt::KeyboardModifiers(modifiers), renameEmpty)), action);
    }

    void pagingKeysThroughTheWindow()
    {
        Shown s;
        QVERIFY(s.h.waitShown(s.pictures[0]));
        s.h.press(Qt::Key_Space);
        QVERIFY(s.h.waitShown(s.pictures[1]));
        s.h.press(Qt::Key_6, Qt::KeypadModifier);
        QVERIFY(s.h.waitShown(s.pictures[2]));
        s.h.press(Qt::Key_Left);
        QVERIFY(s.h.waitShown(s.pictures[1]));

        // A name in the rename box: the paging keys type into it instead.
        s.w->controls().RenamePicture->setText(QStringLiteral("Trip"));
        s.h.press(Qt::Key_Space);
        QTest::qWait(50);
        QCOMPARE(s.h.state.CurrentPicture, 1);
    }

    void zoomKeysDoubleAndHalve()
    {
        Shown s;
        QVERIFY(s.h.waitShown(s.pictures[0]));
        ImageView& view = *s.w->controls().THBImage1;
        const double fitted = view.zoom();
        s.h.press(Qt::Key_Equal);
        QCOMPARE(view.zoom(), fitted * 2);
        s.h.press(Qt::Key_Minus);
        s.h.press(Qt::Key_Comma);
        QCOMPARE(view.zoom(), fitted / 2);
        s.h.press(Qt::Key_Z);
        QVERIFY(view.isFitted());
        s.h.press(Qt::Key_H);
        QVERIFY(view.isMoving());
    }

    // The focused Next Picture button and the window both see the key; the
    // picture moves on once.
    void focusedNextButtonMovesOnce()
    {
        Shown s;
        QVERIFY(s.h.waitShown(s.pictures[0]));
        s.w->controls().NextPicture->setFocus();
        QCOMPARE(s.w->focusWidget(), s.w->controls().NextPicture);
        s.h.press(Qt::Key_Right);
        QVERIFY(s.h.waitShown(s.pictures[1]));
        s.h.press(Qt::Key_Space);
        QVERIFY(s.h.waitShown(s.pictures[2]));
        QTest::qWait(50);
        QCOMPARE(s.h.state.CurrentPicture, 2);

        // With a name typed, the button still pages (it does not look at the box).
        s.w->controls().RenamePicture->setText(QStringLiteral("Trip"));
        s.h.press(Qt::Key_Right);
        QVERIFY(s.h.waitShown(s.pictures[3]));
    }

    void jumpBoxTakesTheNumber()
    {
        Shown s;
        QVERIFY(s.h.waitShown(s.pictures[0]));
        QLineEdit* jump = s.w->controls().JumpTo;
        jump->setFocus();
        QVERIFY(!s.w->keyPreview());
        s.h.press(Qt::Key_4);
        s.h.press(Qt::Key_Space);   // typed into the box, no paging
        QCOMPARE(s.h.state.CurrentPicture, 0);
        jump->setText(QStringLiteral("4"));
        s.h.press(Qt::Key_Return);
        QVERIFY(s.h.waitShown(s.pictures[3]));
        QVERIFY(jump->text().isEmpty());
        QVERIFY(s.w->keyPreview());
        s.w->controls().THBImage1->setFocus();
        QVERIFY(s.w->keyPreview());
    }
};

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
