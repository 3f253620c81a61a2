/*
 * Turns key messages into routing decisions for the portal's windows. modifiers_now reads the
 * thread's key state, track_modifiers updates a saved state from replayed key messages, and
 * key_press combines a message with such a state. route_key then picks a KeyAction from the key
 * and from what holds the focus.
 */
#include "ui/win32/key_routing.h"

namespace tv::ui::win32 {

bool is_key_message(UINT message) {
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

Modifiers modifiers_now() {
    // Bit 0x8000 of GetKeyState means the key is down, as of the last message read from the queue,
    // not the physical keyboard now.
    return Modifiers{(GetKeyState(VK_SHIFT) & 0x8000) != 0, (GetKeyState(VK_CONTROL) & 0x8000) != 0,
                     (GetKeyState(VK_MENU) & 0x8000) != 0};
}

void track_modifiers(Modifiers &modifiers, const MSG &msg) {
    const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    if (!down && msg.message != WM_KEYUP && msg.message != WM_SYSKEYUP)
        return;
    switch (msg.wParam) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
        modifiers.shift = down;
        break;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
        modifiers.ctrl = down;
        break;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
        modifiers.alt = down;
        break;
    default:
        break;
    }
}

KeyPress key_press(const MSG &msg, const Modifiers &modifiers) {
    KeyPress key;
    key.message = msg.message;
    key.key = msg.wParam;
    key.shift = modifiers.shift;
    key.ctrl = modifiers.ctrl;
    // A system key message counts as Alt even when the given modifier state says Alt is up.
    key.alt = modifiers.alt || msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP;
    return key;
}

KeyAction route_key(const KeyPress &key, const KeyTarget &target) {
    if (!is_key_message(key.message))
        return KeyAction::System;
    // The page first: its links take Tab, its scripts Esc, its fields Enter.
    if (target.page && target.page())
        return KeyAction::Used;
    // Only WM_KEYDOWN reaches the focus, close and click rules. WM_SYSKEYDOWN, and so any Alt key,
    // always takes the system's way.
    if (key.message != WM_KEYDOWN)
        return KeyAction::System;
    switch (key.key) {
    case VK_TAB:
        if (key.ctrl || key.alt)
            return KeyAction::System;
        return key.shift ? KeyAction::FocusPrevious : KeyAction::FocusNext;
    case VK_ESCAPE:
        return target.esc_closes ? KeyAction::Close : KeyAction::System;
    case VK_RETURN:
        return target.on_button && !key.ctrl && !key.alt && !key.shift ? KeyAction::Click : KeyAction::System;
    case VK_UP:
    case VK_DOWN:
        // Ctrl with Up or Down still moves the focus; Alt or Shift leaves the key to the control.
        if (key.alt || key.shift || !(target.on_button || target.on_edit_box))
            return KeyAction::System;
        return key.key == VK_UP ? KeyAction::FocusUp : KeyAction::FocusDown;
    case VK_LEFT:
    case VK_RIGHT:
        // Left and Right move only from a button, so an edit box's caret keeps them.
        if (key.alt || key.shift || !target.on_button)
            return KeyAction::System;
        return key.key == VK_LEFT ? KeyAction::FocusLeft : KeyAction::FocusRight;
    default:
        return KeyAction::System;
    }
}

} // namespace tv::ui::win32
