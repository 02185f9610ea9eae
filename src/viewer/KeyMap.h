#pragma once

#include <Qt>

// What a key does in the main window. The window sees its keys before its
// controls (key preview) and lets them pass on.
enum class KeyAction { None, Next, Previous, Pan, Fit, ZoomIn, ZoomOut };

// The window's keys. Next and Previous act only while the rename box is
// empty. Shift, Ctrl and Alt are not looked at; the keypad counts only for
// its 4 and 6.
KeyAction windowKeyAction(int key, Qt::KeyboardModifiers modifiers, bool renameBoxEmpty);

// The keys of the focused Next Picture button: paging only, no rename test.
KeyAction nextButtonKeyAction(int key, Qt::KeyboardModifiers modifiers);

// How far one zoom key zooms: the step is added to 1 as a factor, so one
// press doubles or halves the shown size whatever the number format.
inline constexpr double kZoomStep = 1.0;
