#include "ui/win32/key_routing.h"

namespace tv::ui::win32 {

bool is_key_message(UINT message) {
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

KeyPress key_press(const MSG &msg) {
    KeyPress key;
    key.message = msg.message;
    key.key = msg.wParam;
    key.shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    key.ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    key.alt = (GetKeyState(VK_MENU) & 0x8000) != 0 || msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP;
    return key;
}

KeyAction route_key(const KeyPress &key, const KeyTarget &target) {
    if (!is_key_message(key.message))
        return KeyAction::System;
    // The page first: its links take Tab, its scripts Esc, its fields Enter.
    if (target.page && target.page())
        return KeyAction::Used;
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
        if (key.alt || key.shift || !(target.on_button || target.on_edit_box))
            return KeyAction::System;
        return key.key == VK_UP ? KeyAction::FocusUp : KeyAction::FocusDown;
    case VK_LEFT:
    case VK_RIGHT:
        if (key.alt || key.shift || !target.on_button)
            return KeyAction::System;
        return key.key == VK_LEFT ? KeyAction::FocusLeft : KeyAction::FocusRight;
    default:
        return KeyAction::System;
    }
}

} // namespace tv::ui::win32
