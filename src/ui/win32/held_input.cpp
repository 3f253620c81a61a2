/*
 * Keeps input that arrives during a wait and replays it one message at a time. hold records the
 * modifier state when the first message is held, drops presses once kHeldInputBound messages are
 * held, drops the next matching release with them, and folds consecutive moves over one window
 * into one. replay_one sends each pointer message to the window under its point now, or to where a
 * replayed press went until its release, and sends each key to the focus in the key's top-level
 * window. press_already_released is true only during the deliver call for a press whose release is
 * still held.
 */
#include "ui/win32/held_input.h"

#include <windowsx.h>

namespace tv::ui::win32 {
namespace {

// Read through replayed_press_already_released. It is cleared after every deliver call, so it is
// only set while a press is being handed out.
bool press_already_released = false;

bool is_press(UINT m) {
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_LBUTTONDBLCLK ||
           m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK;
}

// Double-clicks release with the same message as plain presses. It is only called with messages
// is_press accepts, so the default is the middle button.
UINT release_of(UINT press) {
    switch (press) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return WM_LBUTTONUP;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        return WM_RBUTTONUP;
    default:
        return WM_MBUTTONUP;
    }
}

bool is_pointer(UINT m) {
    return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST;
}

// The deepest shown child of `top` at the screen point, topmost first, or `top` itself.
HWND target_at(HWND top, POINT screen) {
    HWND at = top;
    for (;;) {
        POINT client = screen;
        ScreenToClient(at, &client);
        // Descends one level per pass and stops when no shown child lies at the point or the
        // window itself comes back.
        HWND child = ChildWindowFromPointEx(at, client, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (child == nullptr || child == at)
            return at;
        at = child;
    }
}

} // namespace

bool is_input(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || is_pointer(message);
}

bool replayed_press_already_released() {
    return press_already_released;
}

void HeldInput::hold(const MSG &msg) {
    // The first input held: the modifier keys as the messages read so far left them.
    if (held_.empty())
        modifiers_ = modifiers_now();
    // Only the first release matching a dropped press is swallowed, so no replayed window sees a
    // release without its press.
    if (dropping_release_ != 0 && msg.message == dropping_release_) {
        ++dropped_;
        dropping_release_ = 0;
        return;
    }
    if (held_.size() >= kHeldInputBound && is_press(msg.message)) {
        ++dropped_;
        dropping_release_ = release_of(msg.message);
        return;
    }
    // Consecutive pointer moves are one move to the last position.
    if (msg.message == WM_MOUSEMOVE && !held_.empty() && held_.back().message == WM_MOUSEMOVE &&
        held_.back().hwnd == msg.hwnd) {
        held_.back() = msg;
        return;
    }
    held_.push_back(msg);
}

bool HeldInput::replay_one(const Deliver &deliver) {
    if (held_.empty())
        return false;
    MSG msg = held_.front();
    held_.pop_front();
    if (!IsWindow(msg.hwnd))
        return true; // its window is gone
    HWND top = GetAncestor(msg.hwnd, GA_ROOT);
    // Wheel messages keep their window and lParam, because their coordinates are screen ones, not
    // client ones.
    if (is_pointer(msg.message) && msg.message != WM_MOUSEWHEEL && msg.message != WM_MOUSEHWHEEL) {
        HWND target = press_target_ != nullptr && IsWindow(press_target_) ? press_target_ : target_at(top, msg.pt);
        POINT client = msg.pt;
        ScreenToClient(target, &client);
        msg.hwnd = target;
        msg.lParam = MAKELPARAM(client.x, client.y);
        if (is_press(msg.message)) {
            press_target_ = target;
            press_already_released = false;
            // Scans the rest of the queue for this press's release. For example, a held down and
            // up pair replays the down with the flag true.
            for (const MSG &later : held_)
                if (later.message == release_of(msg.message))
                    press_already_released = true;
        } else if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP || msg.message == WM_MBUTTONUP) {
            press_target_ = nullptr;
        }
    } else if (!is_pointer(msg.message)) {
        HWND focus = GetFocus();
        msg.hwnd = focus != nullptr && GetAncestor(focus, GA_ROOT) == top ? focus : msg.hwnd;
        // Keys update the replayed modifier state before delivery, so a held Shift down affects
        // the keys after it.
        track_modifiers(modifiers_, msg);
    }
    deliver(msg, modifiers_);
    press_already_released = false;
    return true;
}

} // namespace tv::ui::win32
