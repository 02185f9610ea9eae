/*
 * Tests how the viewer window handles keys at two levels. First, the pure functions
 * windowKeyAction and routeWindowKey are checked row by row against data tables. Then a real
 * window built by ViewerHarness is driven with simulated key presses and mouse clicks. These
 * window tests move the focus, press a key, wait until the expected picture is shown, and compare
 * the harness state's CurrentPicture and PictureCount. OnThird and Shown build the two starting
 * windows most tests share. Where a key must not page, a test waits briefly before comparing, so a
 * late page would still be caught.
 */
#include "ViewerHarness.h"

#include "core/files/PlayListFile.h"
#include "viewer/KeyMap.h"
#include "viewer/PagingButton.h"
#include "viewer/ViewerControls.h"
#include "viewer/ViewerOpeners.h"
#include "widgets/ImageView.h"
#include "widgets/ThumbnailView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

// The command button of the main window with the given caption.
QAbstractButton* buttonCalled(const LumivoViewer& w, const QString& caption)
{
    // Walks every QAbstractButton child, check boxes included, and compares the raw text. A
    // caption with an escaped mnemonic must therefore be given exactly as set, as with "B&&W" in
    // the tables below.
    for (QAbstractButton* button : w.findChildren<QAbstractButton*>()) {
        if (button->text() == caption)
            return button;
    }
    // Callers check the result with QVERIFY, so an unknown caption fails the test instead of
    // crashing it.
    return nullptr;
}

// The entry `step` places on from `index` in a list of `count`, wrapping.
int stepped(int index, int step, int count)
{
    // Adding count before the modulo keeps the result non-negative. For example, index 0, step -1
    // and count 6 give (0 - 1 + 6) % 6 = 5, the last entry. This needs a positive count and a step
    // no smaller than -count.
    return (index + step + count) % count;
}

// A window over six pictures, the third shown, the focus on the picture,
// the last pictures saved and a picker that takes the same pictures again
// in a window of its own.
struct OnThird {
    // w points at the window that h.open() returns, so it is used only while this struct and its
    // harness live.
    ViewerHarness h;
    QStringList pictures;
    LumivoViewer* w = nullptr;
    // Incremented by the picker lambda installed in open(), so a test can tell whether a button
    // opened the picker.
    int pickerRuns = 0;

    // Returns false at the first step that fails, and the caller's QVERIFY then stops the test.
    // The order matters: the window must be active before focus checks mean anything, and the list
    // must be saved before any button that reads the last pictures.
    bool open()
    {
        w = &h.open();
        if (!QTest::qWaitForWindowActive(w))
            return false;
        // An empty list means the pictures could not be shown, so the saved-list step is skipped.
        pictures = h.showFirst(6);
        if (pictures.isEmpty() || !SaveLastPictures(pictures, h.paths, h.messages))
            return false;
        // The picker runs a modal dialog that a zero-delay single shot accepts as soon as its
        // event loop starts, so exec returns at once. It then loads the same six pictures again
        // and reports success.
        w->openers().setPicturePicker([this] {
            ++pickerRuns;
            QDialog picker(w);
            QTimer::singleShot(0, &picker, &QDialog::accept);
            picker.exec();
            h.setList(pictures);
            return true;
        });
        // CurrentPicture is zero based, so 2 is the third picture; showCurrent displays whatever
        // index the state now holds.
        h.state.CurrentPicture = 2;
        w->paging().showCurrent();
        if (!h.waitShown(pictures[2]))
            return false;
        w->controls().THBImage1->setFocus();
        // True only if the picture view really holds the application focus, which needs the active
        // window checked above.
        return QApplication::focusWidget() == w->controls().THBImage1;
    }
};

} // namespace

// Qt Test case: each private slot runs as one test, and a slot ending in _data supplies the rows
// for its namesake.
class TestKeys : public QObject {
    Q_OBJECT

    // A window showing the first of five pictures, its focus on the picture.
    struct Shown {
        ViewerHarness h;
        QStringList pictures;
        LumivoViewer* w = nullptr;
        // Unlike OnThird, this waits for nothing and checks nothing. Each test therefore starts by
        // waiting for pictures[0], which Next brings up after the list is loaded.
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
    // renameEmpty tells whether the rename box is empty. With it false, the paging keys map to
    // None, yet H still maps to Pan. Keypad 6 and 4 page while the plain digit does not, and the
    // keypad plus and minus map to nothing although the plain keys zoom.
    void keyMap_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("renameEmpty");
        QTest::addColumn<int>("action");
        // Modifiers are kept as int to fit the int column; keyMap turns them back into
        // Qt::KeyboardModifiers.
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
        // Both sides are compared as int, the type the column was declared with.
        QCOMPARE(int(windowKeyAction(key, Qt::KeyboardModifiers(modifiers), renameEmpty)), action);
    }

    // target names the kind of widget holding the focus, and consumed tells whether the route
    // claims the key. Return is never claimed. A plain button keeps Space and Return but not the
    // arrows, while the grid keeps the arrows but not Space. An empty text box gives up only Space
    // and the arrows, and a box with text keeps every key.
    void keyRoute_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("boxEmpty");
        QTest::addColumn<bool>("renameEmpty");
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("consumed");
        const int none = Qt::NoModifier;
        const int keypad = Qt::KeypadModifier;
        const int control = int(KeyTarget::Control);
        const int next = int(KeyTarget::NextButton);
        const int box = int(KeyTarget::TextBox);
        const int button = int(KeyTarget::Button);
        const int grid = int(KeyTarget::ItemGrid);
        const int nothing = int(KeyAction::None);
        QTest::newRow("control, space") << int(Qt::Key_Space) << none << control << false << true << int(KeyAction::Next) << true;
        QTest::newRow("control, left") << int(Qt::Key_Left) << none << control << false << true << int(KeyAction::Previous) << true;
        // With a name typed, Space maps to no action yet is still claimed, so it does not reach
        // the focused control.
        QTest::newRow("control, space, name typed") << int(Qt::Key_Space) << none << control << false << false << nothing << true;
        QTest::newRow("control, minus") << int(Qt::Key_Minus) << none << control << false << false << int(KeyAction::ZoomOut) << true;
        QTest::newRow("control, other key") << int(Qt::Key_A) << none << control << false << true << nothing << false;
        QTest::newRow("control, return") << int(Qt::Key_Return) << none << control << false << true << nothing << false;
        QTest::newRow("next button, right, name typed") << int(Qt::Key_Right) << none << next << false << false << int(KeyAction::Next) << true;
        QTest::newRow("next button, h") << int(Qt::Key_H) << none << next << false << true << int(KeyAction::Pan) << true;
        QTest::newRow("next button, return") << int(Qt::Key_Return) << none << next << false << true << nothing << false;
        QTest::newRow("button, space") << int(Qt::Key_Space) << none << button << false << true << nothing << false;
        QTest::newRow("button, return") << int(Qt::Key_Return) << none << button << false << true << nothing << false;
        QTest::newRow("button, enter") << int(Qt::Key_Enter) << keypad << button << false << true << nothing << false;
        QTest::newRow("button, right") << int(Qt::Key_Right) << none << button << false << true << int(KeyAction::Next) << true;
        // The same holds on a plain button: Left does nothing with a name typed, and the button
        // never sees it.
        QTest::newRow("button, left, name typed") << int(Qt::Key_Left) << none << button << false << false << nothing << true;
        QTest::newRow("button, minus") << int(Qt::Key_Minus) << none << button << false << true << int(KeyAction::ZoomOut) << true;
        QTest::newRow("grid, right") << int(Qt::Key_Right) << none << grid << false << true << nothing << false;
        QTest::newRow("grid, left") << int(Qt::Key_Left) << none << grid << false << true << nothing << false;
        QTest::newRow("grid, space") << int(Qt::Key_Space) << none << grid << false << true << int(KeyAction::Next) << true;
        QTest::newRow("grid, keypad 4") << int(Qt::Key_4) << keypad << grid << false << true << int(KeyAction::Previous) << true;
        QTest::newRow("grid, z") << int(Qt::Key_Z) << none << grid << false << true << int(KeyAction::Fit) << true;
        QTest::newRow("empty box, space") << int(Qt::Key_Space) << none << box << true << true << int(KeyAction::Next) << true;
        QTest::newRow("empty box, left") << int(Qt::Key_Left) << none << box << true << true << int(KeyAction::Previous) << true;
        // In an empty box, only Space and the arrows page; keypad 6, minus and H stay with the
        // box, unclaimed.
        QTest::newRow("empty box, keypad 6") << int(Qt::Key_6) << keypad << box << true << true << nothing << false;
        QTest::newRow("empty box, minus") << int(Qt::Key_Minus) << none << box << true << true << nothing << false;
        QTest::newRow("empty box, h") << int(Qt::Key_H) << none << box << true << true << nothing << false;
        QTest::newRow("box with text, space") << int(Qt::Key_Space) << none << box << false << true << nothing << false;
        QTest::newRow("box with text, right") << int(Qt::Key_Right) << none << box << false << true << nothing << false;
        // A typed name blocks paging even from an empty box, and the key is left to the box.
        QTest::newRow("empty box, name typed, right") << int(Qt::Key_Right) << none << box << true << false << nothing << false;
    }

    void keyRoute()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, target);
        QFETCH(bool, boxEmpty);
        QFETCH(bool, renameEmpty);
        QFETCH(int, action);
        QFETCH(bool, consumed);
        const KeyRoute route =
            routeWindowKey(key, Qt::KeyboardModifiers(modifiers), KeyTarget(target), boxEmpty, renameEmpty);
        QCOMPARE(int(route.action), action);
        QCOMPARE(route.consumed, consumed);
    }

    void pagingKeysThroughTheWindow()
    {
        Shown s;
        QVERIFY(s.h.waitShown(s.pictures[0]));
        // Space, keypad 6 and Left move entries 0, 1, 2 and back to 1.
        s.h.press(Qt::Key_Space);
        QVERIFY(s.h.waitShown(s.pictures[1]));
        s.h.press(Qt::Key_6, Qt::KeypadModifier);
        QVERIFY(s.h.waitShown(s.pictures[2]));
        s.h.press(Qt::Key_Left);
        QVERIFY(s.h.waitShown(s.pictures[1]));

        // A name in the rename box holds the paging keys back.
        s.w->controls().RenamePicture->setText(QStringLiteral("Trip"));
        s.h.press(Qt::Key_Space);
        // Gives any queued page time to run, so the comparison would catch a late move to entry 2.
        QTest::qWait(50);
        QCOMPARE(s.h.state.CurrentPicture, 1);
    }

    void zoomKeysDoubleAndHalve()
    {
        Shown s;
        QVERIFY(s.h.waitShown(s.pictures[0]));
        ImageView& view = *s.w->controls().THBImage1;
        // Zoom after the first picture is fitted; the steps below are measured against it.
        const double fitted = view.zoom();
        s.h.press(Qt::Key_Equal);
        // Equal doubles the zoom, so the factor is now 2 times fitted.
        QCOMPARE(view.zoom(), fitted * 2);
        s.h.press(Qt::Key_Minus);
        // Minus then Comma each halve it: 2 times fitted, then 1, then 0.5. Scaling by powers of
        // two keeps the double exact, so QCOMPARE can test equality.
        s.h.press(Qt::Key_Comma);
        QCOMPARE(view.zoom(), fitted / 2);
        s.h.press(Qt::Key_Z);
        QVERIFY(view.isFitted());
        // H starts panning, which isMoving then reports.
        s.h.press(Qt::Key_H);
        QVERIFY(view.isMoving());
    }

    // The window pages on behalf of the focused Next Picture button: the
    // picture moves on once.
    void focusedNextButtonMovesOnce()
    {
        Shown s;
        QVERIFY(s.h.waitShown(s.pictures[0]));
        s.w->controls().NextPicture->setFocus();
        // Checked before pressing, because the router treats the Next Picture button apart from
        // other buttons.
        QCOMPARE(s.w->focusWidget(), s.w->controls().NextPicture);
        s.h.press(Qt::Key_Right);
        QVERIFY(s.h.waitShown(s.pictures[1]));
        s.h.press(Qt::Key_Space);
        QVERIFY(s.h.waitShown(s.pictures[2]));
        // If both the window and the button handled Space, the picture would reach entry 3;
        // staying at 2 shows one page per key.
        QTest::qWait(50);
        QCOMPARE(s.h.state.CurrentPicture, 2);

        // With a name typed, the button still pages (it does not look at the box).
        s.w->controls().RenamePicture->setText(QStringLiteral("Trip"));
        s.h.press(Qt::Key_Right);
        QVERIFY(s.h.waitShown(s.pictures[3]));
        // Return presses it.
        s.w->controls().RenamePicture->clear();
        // With the box cleared, Return goes to the button itself, whose click pages from entry 3
        // to 4.
        s.h.press(Qt::Key_Return);
        QVERIFY(s.h.waitShown(s.pictures[4]));
        QTest::qWait(50);
        QCOMPARE(s.h.state.CurrentPicture, 4);
    }

    void jumpBoxTakesTheNumber()
    {
        Shown s;
        QVERIFY(s.h.waitShown(s.pictures[0]));
        QLineEdit* jump = s.w->controls().JumpTo;
        jump->setFocus();
        // Key preview is off while the jump box has the focus, so digits and Space are typed into
        // it instead of paging.
        QVERIFY(!s.w->keyPreview());
        s.h.press(Qt::Key_4);
        s.h.press(Qt::Key_Space);   // typed into the box, no paging
        QCOMPARE(s.h.state.CurrentPicture, 0);
        // Replaces whatever was typed with "4"; the number is one based, so Return shows entry 3.
        jump->setText(QStringLiteral("4"));
        s.h.press(Qt::Key_Return);
        QVERIFY(s.h.waitShown(s.pictures[3]));
        // The jump empties the box and turns key preview back on; it stays on when the focus moves
        // back to the picture.
        QVERIFY(jump->text().isEmpty());
        QVERIFY(s.w->keyPreview());
        s.w->controls().THBImage1->setFocus();
        QVERIFY(s.w->keyPreview());
    }

    // A click on a command button leaves the keyboard focus on the picture.
    // A paging key that follows moves exactly one picture and never presses
    // the button. An arrow pages in the same way while Tab has given the
    // button the focus.
    void keyAfterAButtonPagesOnce_data()
    {
        // Builds 2 × 11 × 3 rows minus the 11 Tab-and-Space rows skipped below, so 55 rows in all.
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("byTab");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("step");
        // Captions exactly as buttonCalled compares them, escaped ampersand included.
        const char* const buttons[] = {"Prev. Picture", "Next Picture", "Original", "Browse", "Last Pictures",
                                       "Left", "Right", "B&&W", "Delete", "Rename", "Auto Rename"};
        const struct {
            const char* name;
            Qt::Key key;
            int step;
        } keys[] = {{"Space", Qt::Key_Space, 1}, {"Right", Qt::Key_Right, 1}, {"Left", Qt::Key_Left, -1}};
        for (const bool byTab : {false, true}) {
            for (const char* button : buttons) {
                for (const auto& key : keys) {
                    if (byTab && key.key == Qt::Key_Space)
                        continue;   // the button's own key: tabFocusedButtonTakesItsKeys
                    // Row names read like "click on Browse, then Left".
                    QTest::addRow("%s %s, then %s", byTab ? "Tab to" : "click on", button, key.name)
                        << QString::fromLatin1(button) << byTab << int(key.key) << key.step;
                }
            }
        }
    }

    void keyAfterAButtonPagesOnce()
    {
        QFETCH(QString, button);
        QFETCH(bool, byTab);
        QFETCH(int, key);
        QFETCH(int, step);
        OnThird on;
        QVERIFY(on.open());
        ViewerHarness& h = on.h;
        LumivoViewer& w = *on.w;
        // A reference, so reads after the key see any increment the picker lambda makes.
        const int& pickerRuns = on.pickerRuns;
        QWidget* const view = w.controls().THBImage1;

        QAbstractButton* const target = buttonCalled(w, button);
        QVERIFY(target);
        QSignalSpy clicks(target, &QAbstractButton::clicked);
        // The widget the key will go to: the picture after a click, the button itself after Tab.
        QWidget* focused = view;
        if (byTab) {
            target->setFocus(Qt::TabFocusReason);
            focused = target;
        } else {
            QTest::mouseClick(target, Qt::LeftButton);
            QCOMPARE(clicks.size(), 1);
            // Waits for whatever picture the click leads to; Browse and Last Pictures may reload
            // the list through the picker.
            QVERIFY(h.waitShown(h.state.currentPath()));
            // The window manager hands the window back its activation when
            // the picker closes; the offscreen platform has none to do it.
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
        }
        QCOMPARE(QApplication::focusWidget(), focused);
        // Snapshot after the click has settled, so the key's effect is measured on its own.
        const int before = h.state.CurrentPicture;
        const qsizetype clicked = clicks.size();
        const int picker = pickerRuns;

        QTest::keyClick(focused, Qt::Key(key));
        // For example, before 2, Left (step -1) and count 6 give entry 1; from entry 0 Left wraps
        // to 5.
        const int expected = stepped(before, step, h.state.PictureCount);
        QCOMPARE(h.state.CurrentPicture, expected);
        QVERIFY(h.waitShown(h.state.PictureList.value(expected)));
        // No extra click and no picker run: the key paged without pressing the button.
        QCOMPARE(clicks.size(), clicked);
        QCOMPARE(pickerRuns, picker);
        QCOMPARE(QApplication::focusWidget(), focused);
        // The count must agree with the list, whatever the clicked button did to it.
        QCOMPARE(h.state.PictureCount, int(h.state.PictureList.size()));
    }

    // A button or check box that Tab has given the focus takes Space and
    // Return itself: the key does what one click does, pressing it while the
    // picture shown when the key came is still shown (the window does not
    // page first, nor after). Return does not tick a check box.
    void tabFocusedButtonTakesItsKeys_data()
    {
        // Ten captions with two keys each make twenty rows; Next Picture is not among them.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("presses");
        const char* const buttons[] = {"Prev. Picture", "Original", "Browse", "Last Pictures", "Left", "Right",
                                       "B&&W", "Delete", "Rename", "Auto Rename"};
        for (const char* button : buttons) {
            const bool box = qstrcmp(button, "Auto Rename") == 0;
            QTest::addRow("%s, Space", button) << QString::fromLatin1(button) << int(Qt::Key_Space) << true;
            // Return on the Auto Rename check box is expected to press nothing.
            QTest::addRow("%s, Return", button) << QString::fromLatin1(button) << int(Qt::Key_Return) << !box;
        }
    }

    void tabFocusedButtonTakesItsKeys()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(bool, presses);
        // What one click on the button does (or no click at all), in a
        // window of its own.
        int clickedEntry = -1;
        QString clickedName;
        int clickedCount = 0;
        bool clickedChecked = false;
        {
            OnThird clicked;
            QVERIFY(clicked.open());
            QAbstractButton* const target = buttonCalled(*clicked.w, button);
            QVERIFY(target);
            // Without a click, the reference is simply the untouched third picture.
            if (presses)
                QTest::mouseClick(target, Qt::LeftButton);
            QVERIFY(clicked.h.waitShown(clicked.h.state.currentPath()));
            clickedEntry = clicked.h.state.CurrentPicture;
            clickedName = QFileInfo(clicked.h.state.currentPath()).fileName();
            clickedCount = clicked.h.state.PictureCount;
            clickedChecked = target->isChecked();
        }

        OnThird on;
        QVERIFY(on.open());
        ViewerHarness& h = on.h;
        QAbstractButton* const target = buttonCalled(*on.w, button);
        QVERIFY(target);
        target->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), target);
        const int before = h.state.CurrentPicture;
        // The entry shown when the button goes down, before its own work runs.
        QList<int> pressedOn;
        // Records the entry shown at the moment the button goes down, before its click handler
        // runs.
        connect(target, &QAbstractButton::pressed, target, [&] { pressedOn.append(h.state.CurrentPicture); });
        QSignalSpy clicks(target, &QAbstractButton::clicked);

        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(clicks.size(), presses ? 1 : 0);
        // One press must have happened on the entry shown before the key; with no press the list
        // stays empty.
        QCOMPARE(pressedOn, QList<int>(clicks.size(), before));
        QVERIFY(h.waitShown(h.state.currentPath()));
        // The keyed window must end where the clicked reference ended: the same entry, file name,
        // count and check state.
        QCOMPARE(h.state.CurrentPicture, clickedEntry);
        QCOMPARE(QFileInfo(h.state.currentPath()).fileName(), clickedName);
        QCOMPARE(h.state.PictureCount, clickedCount);
        QCOMPARE(target->isChecked(), clickedChecked);
        if (on.pickerRuns == 0)   // a closed picker hands the focus back through the window manager
            QCOMPARE(QApplication::focusWidget(), target);
    }

    // The thumbnail grid with the focus takes the left and right arrows
    // itself: they move its selection, and the picture stays where it is.
    void thumbnailGridTakesTheArrows()
    {
        ViewerHarness h;
        LumivoViewer& w = h.open();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QStringList pictures = h.showFirst(5);
        QVERIFY(!pictures.isEmpty());
        // The grid lives on the second tab; processEvents lets the tab change take effect before
        // the grid is used.
        w.controls().Tab1->setCurrentIndex(1);
        QCoreApplication::processEvents();
        ThumbnailView& grid = *w.controls().THBImgThumb1;
        // Waits up to Patience::kOtherThreadMs for the model to hold one row per picture.
        QTRY_COMPARE_WITH_TIMEOUT(grid.model()->rowCount(), int(pictures.size()), Patience::kOtherThreadMs);
        grid.selectRow(1);
        grid.setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), &grid);
        const int current = h.state.CurrentPicture;

        // The selection goes from row 1 to 2, then to 3 and back to 2, while CurrentPicture stays
        // put.
        QTest::keyClick(&grid, Qt::Key_Right);
        QCOMPARE(grid.selectedRow(), 2);
        QTest::keyClick(&grid, Qt::Key_Right);
        QTest::keyClick(&grid, Qt::Key_Left);
        QCOMPARE(grid.selectedRow(), 2);
        QCOMPARE(h.state.CurrentPicture, current);
        QCOMPARE(grid.SelectedThumbName(), QFileInfo(pictures[2]).fileName());
        // No load was started either, so the arrows did not page behind the grid.
        QVERIFY(!w.paging().isLoading());
    }

    // After a jump by number, each arrow in the (now empty) jump box moves
    // one picture, and Space pages instead of typing into it.
    void jumpBoxThenArrowsMoveOnePicture()
    {
        ViewerHarness h;
        LumivoViewer& w = h.open();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QStringList pictures = h.showFirst(8);
        QVERIFY(!pictures.isEmpty());
        QLineEdit* jump = w.controls().JumpTo;
        QTest::mouseClick(jump, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), jump);
        // Typing "3" selects the third picture, entry 2, on Return.
        QTest::keyClicks(jump, QStringLiteral("3"));
        QTest::keyClick(jump, Qt::Key_Return);
        QCOMPARE(h.state.CurrentPicture, 2);
        QVERIFY(h.waitShown(pictures[2]));

        const struct {
            Qt::Key key;
            int entry;
        } presses[] = {{Qt::Key_Right, 3}, {Qt::Key_Right, 4}, {Qt::Key_Left, 3}, {Qt::Key_Space, 4}};
        for (const auto& press : presses) {
            QCOMPARE(QApplication::focusWidget(), jump);
            QTest::keyClick(jump, press.key);
            QCOMPARE(h.state.CurrentPicture, press.entry);
            QVERIFY(h.waitShown(pictures[press.entry]));
            // The box stays empty, so Space paged instead of typing a blank.
            QVERIFY(jump->text().isEmpty());
        }
    }

    // A name typed into the rename box after a single click stays a name:
    // the window's letter and sign keys do nothing there. Space in the empty
    // box pages without typing a blank, so the keys go on paging after it.
    void renameBoxTakesTypedNames()
    {
        ViewerHarness h;
        LumivoViewer& w = h.open();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QStringList pictures = h.showFirst(5);
        QVERIFY(!pictures.isEmpty());
        ImageView& view = *w.controls().THBImage1;
        const double fitted = view.zoom();
        QLineEdit* box = w.controls().RenamePicture;
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), box);
        // Unlike the jump box, the rename box keeps key preview on, so the window sees its keys
        // and must leave names alone.
        QVERIFY(w.keyPreview());

        // The name holds keys the window maps to zoom, fit and pan (z, h, comma, full stop,
        // equals, plus, minus); the checks below show none of them acted.
        const QString name = QStringLiteral("Zoo-h,z.h=+_");
        QTest::keyClicks(box, name);
        QCOMPARE(box->text(), name);
        QCOMPARE(view.zoom(), fitted);
        QVERIFY(view.isFitted());
        QVERIFY(!view.isMoving());
        QTest::keyClick(box, Qt::Key_Space);   // a blank inside a name
        QTest::keyClick(box, Qt::Key_Left);    // moves the cursor
        QCOMPARE(box->text(), name + QLatin1Char(' '));
        // Left after the blank puts the cursor back before it, at name.size().
        QCOMPARE(box->cursorPosition(), name.size());
        QCOMPARE(h.state.CurrentPicture, 0);

        // Emptying the box lets Space and the arrows page again: entries 0, 1, 2, then back to 1.
        box->clear();
        QTest::keyClick(box, Qt::Key_Space);
        QCOMPARE(h.state.CurrentPicture, 1);
        QVERIFY(h.waitShown(pictures[1]));
        QVERIFY(box->text().isEmpty());
        QTest::keyClick(box, Qt::Key_Right);
        QCOMPARE(h.state.CurrentPicture, 2);
        QVERIFY(h.waitShown(pictures[2]));
        QTest::keyClick(box, Qt::Key_Left);
        QCOMPARE(h.state.CurrentPicture, 1);
        QVERIFY(h.waitShown(pictures[1]));
        QCOMPARE(QApplication::focusWidget(), box);
    }
};

// Creates the application object and runs each private slot of TestKeys in turn.
QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
