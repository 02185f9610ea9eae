#pragma once

#include <Qt>

// What a key does in the main window. The window sees its keys before its
// controls (key preview).
enum class KeyAction { None, Next, Previous, Pan, Fit, ZoomIn, ZoomOut };

// The window's keys. Next and Previous act only while the rename box is
// empty. Shift, Ctrl and Alt are not looked at; the keypad counts only for
// its 4 and 6.
KeyAction windowKeyAction(int key, Qt::KeyboardModifiers modifiers, bool renameBoxEmpty);

// The keys of the focused Next Picture button: paging only, no rename test.
KeyAction nextButtonKeyAction(int key, Qt::KeyboardModifiers modifiers);

// The control that has the focus when a key arrives at the window.
enum class KeyTarget {
    Control,      // the window itself, a picture view, any other control
    NextButton,   // the Next Picture button
    Button,       // another button or check box (only Tab gives them the focus)
    ItemGrid,     // the thumbnail grid
    TextBox,      // a text box (the rename box, the jump box)
};

// What the window does with a key it sees first: the action to run, and
// whether the key ends there instead of reaching the focused control.
struct KeyRoute {
    KeyAction action = KeyAction::None;
    bool consumed = false;
};

// The window's handling of a key while it sees its keys first:
// - on a control, every key of the window is consumed, whether it acts or
//   not (a name typed in the rename box holds the paging back), so a key
//   never moves the focus;
// - a control's own keys are left to it, and the window does nothing on
//   them: Space and Return press a focused button or tick a check box, the
//   left and right arrows move the selection of the thumbnail grid;
// - on the Next Picture button, its paging keys page without the rename test;
// - in a text box the typed characters stay the box's own: only Space and
//   the arrows page, and only while that box and the rename box are empty;
//   they are then consumed. The keypad's 4 and 6 are digits there.
// An empty box is one holding nothing but blanks.
KeyRoute routeWindowKey(int key, Qt::KeyboardModifiers modifiers, KeyTarget target, bool focusedBoxEmpty,
                        bool renameBoxEmpty);

// How far one zoom key zooms: the step is added to 1 as a factor, so one
// press doubles or halves the shown size whatever the number format.
inline constexpr double kZoomStep = 1.0;
