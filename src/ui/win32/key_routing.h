#pragma once
// Where a key press goes in a window of the portal, decided before the message reaches the control
// that has the focus (the portal's windows are not dialogs: IsDialogMessage never sees their keys).
//   - A page in the browser control sees every key first when the focus is inside it (the
//     WebBrowser control's in-place accelerators: Tab between the page's links, its own keys);
//     only what the page does not use goes on.
//   - Tab and Shift+Tab (without Ctrl or Alt) move the focus through the window's controls; at
//     the page's last (first) link they so leave the page for the next (previous) control.
//   - Esc asks a window that Esc closes to close.
//   - Enter on a focused button clicks it (Space does so through the button itself).
//   - The arrow keys (alone or with Ctrl) move the focus to the control that way from a button
//     (focus_direction.h); Up and Down do so from an edit box too, whose caret keeps Left and
//     Right. The date box and the page keep their arrows.
// Everything else takes the system's way: TranslateMessage and the focused window's procedure.
#include <functional>
#include <windows.h>

namespace tv::ui::win32 {

enum class KeyAction {
    System,        // translate and dispatch as usual
    Used,          // the page used the key: nothing more happens
    FocusNext,     // Tab
    FocusPrevious, // Shift+Tab
    Close,         // Esc in a window that Esc closes
    Click,         // Enter on a button
    FocusUp,       // the arrow keys, from a button or an edit box
    FocusDown,
    FocusLeft,
    FocusRight,
};

struct KeyPress {
    UINT message = WM_KEYDOWN; // WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, ...
    WPARAM key = 0;            // the virtual key (the character for WM_CHAR)
    bool shift = false, ctrl = false, alt = false;
};

// What has the focus in the window the key was made in.
struct KeyTarget {
    bool esc_closes = false;
    bool on_button = false;
    bool on_edit_box = false;
    // Set while the focus is inside a page: offers it the key, true when the page used it.
    std::function<bool()> page;
};

KeyAction route_key(const KeyPress &key, const KeyTarget &target);

// Shift, Ctrl and Alt as they were when a key was made.
struct Modifiers {
    bool shift = false, ctrl = false, alt = false;
};
// As they are now (the thread's key state, at the message last read from the queue).
Modifiers modifiers_now();
// Follows the modifier keys through a series of key messages (input replayed after a wait, whose
// key state has moved on since).
void track_modifiers(Modifiers &modifiers, const MSG &msg);

// The key of a message with the modifier keys it was made with.
KeyPress key_press(const MSG &msg, const Modifiers &modifiers);

bool is_key_message(UINT message);

} // namespace tv::ui::win32
