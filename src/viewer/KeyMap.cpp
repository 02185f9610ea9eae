/*
 * Maps key presses to viewer actions and decides, for each kind of focused control, which action
 * the window takes. pagingAction holds the keys shared by every route; windowKeyAction adds zoom,
 * pan and fit; and routeWindowKey picks between them by target. Its second value is true when the
 * key belongs to the window even if no action results.
 */
#include "viewer/KeyMap.h"

namespace {

KeyAction pagingAction(int key, Qt::KeyboardModifiers modifiers)
{
    // The digits 6 and 4 page only when they come from the keypad; the main row's 6 and 4 give
    // None.
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Right:
        return KeyAction::Next;
    case Qt::Key_Left:
        return KeyAction::Previous;
    case Qt::Key_6:
        return keypad ? KeyAction::Next : KeyAction::None;
    case Qt::Key_4:
        return keypad ? KeyAction::Previous : KeyAction::None;
    default:
        return KeyAction::None;
    }
}

// The keys a focused control of this kind acts on itself.
bool isControlsOwnKey(int key, KeyTarget target)
{
    switch (target) {
    case KeyTarget::Button:
        return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    case KeyTarget::ItemGrid:
        return key == Qt::Key_Left || key == Qt::Key_Right;
    case KeyTarget::Control:
    case KeyTarget::NextButton:
    case KeyTarget::TextBox:
        break;
    }
    return false;
}

} // namespace

KeyAction windowKeyAction(int key, Qt::KeyboardModifiers modifiers, bool renameBoxEmpty)
{
    const KeyAction paging = pagingAction(key, modifiers);
    // Paging keys do nothing while the rename box has text, so arrows and space are not taken for
    // paging while a new name is typed.
    if (paging != KeyAction::None)
        return renameBoxEmpty ? paging : KeyAction::None;

    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    switch (key) {
    case Qt::Key_H:
        return KeyAction::Pan;
    case Qt::Key_Z:
        return KeyAction::Fit;
    // The equals-and-plus key and the full stop, shifted or not; the keypad's
    // plus and decimal keys are other keys.
    case Qt::Key_Equal:
    case Qt::Key_Plus:
    case Qt::Key_Period:
    case Qt::Key_Greater:
        // The keypad's own keys, which carry the keypad modifier, give no zoom.
        return keypad ? KeyAction::None : KeyAction::ZoomIn;
    // The comma and the minus key, shifted or not.
    case Qt::Key_Comma:
    case Qt::Key_Less:
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return keypad ? KeyAction::None : KeyAction::ZoomOut;
    default:
        return KeyAction::None;
    }
}

KeyAction nextButtonKeyAction(int key, Qt::KeyboardModifiers modifiers)
{
    return pagingAction(key, modifiers);
}

KeyRoute routeWindowKey(int key, Qt::KeyboardModifiers modifiers, KeyTarget target, bool focusedBoxEmpty,
                        bool renameBoxEmpty)
{
    switch (target) {
    case KeyTarget::TextBox: {
        // In a text box the window acts only when the key is not from the keypad and both that box
        // and the rename box are empty, and then only on paging keys.
        if (modifiers.testFlag(Qt::KeypadModifier) || !focusedBoxEmpty || !renameBoxEmpty)
            return {};
        const KeyAction paging = pagingAction(key, modifiers);
        return {paging, paging != KeyAction::None};
    }
    case KeyTarget::NextButton:
        // The Next button pages without checking the rename box, since nextButtonKeyAction ignores
        // it.
        if (const KeyAction paging = nextButtonKeyAction(key, modifiers); paging != KeyAction::None)
            return {paging, true};
        break;
    case KeyTarget::Button:
    case KeyTarget::ItemGrid:
        // Buttons keep space and Enter, and item grids keep the left and right arrows, so those
        // keys go to the control.
        if (isControlsOwnKey(key, target))
            return {};
        break;
    case KeyTarget::Control:
        break;
    }
    // The second value ignores the rename box: with text in it, the Right arrow on a Control gives
    // no action but still gives true.
    const bool windowKey = windowKeyAction(key, modifiers, true) != KeyAction::None;
    return {windowKeyAction(key, modifiers, renameBoxEmpty), windowKey};
}
