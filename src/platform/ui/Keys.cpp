/*
 * Turns Qt key codes into the virtual-key numbers that handlers compare, and reads Shift, Control
 * and Alt either from given modifier flags or from the keyboard's state at the moment of the call.
 */
#include "platform/ui/Keys.h"

#include <QGuiApplication>

namespace ui {

int keyCode(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;  // Qt numbers these keys by their ASCII codes
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return keys::F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    // Shift+Tab arrives as Backtab and maps to plain Tab; the Shift can still be seen through
    // keyDown or keyflags.
    case Qt::Key_Backtab: return keys::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return keys::Enter;
    case Qt::Key_Shift: return keys::Shift;
    case Qt::Key_Control: return keys::Control;
    case Qt::Key_Alt: return keys::Alt;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return keys::Esc;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return keys::PageUp;
    case Qt::Key_PageDown: return keys::PageDown;
    case Qt::Key_End: return keys::End;
    case Qt::Key_Home: return keys::Home;
    case Qt::Key_Left: return keys::Left;
    case Qt::Key_Up: return keys::Up;
    case Qt::Key_Right: return keys::Right;
    case Qt::Key_Down: return keys::Down;
    case Qt::Key_Insert: return keys::Insert;
    case Qt::Key_Delete: return keys::Delete;
    // Any key not listed, such as F13 or a punctuation key, gives 0.
    default: return 0;
    }
}

bool keyDown(int code, Qt::KeyboardModifiers modifiers) {
    switch (code) {
    case keys::Shift: return modifiers.testFlag(Qt::ShiftModifier);
    case keys::Control: return modifiers.testFlag(Qt::ControlModifier);
    case keys::Alt: return modifiers.testFlag(Qt::AltModifier);
    default: return false;
    }
}

bool keyDown(int code) {
    return keyDown(code, QGuiApplication::queryKeyboardModifiers());
}

unsigned long keyflags(Qt::KeyboardModifiers modifiers) {
    // Alt is not carried: Shift with Control gives 1 | 2 = 3, and Alt alone gives 0.
    return (modifiers & Qt::ShiftModifier ? 1UL : 0UL) | (modifiers & Qt::ControlModifier ? 2UL : 0UL);
}

}  // namespace ui
