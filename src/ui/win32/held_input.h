#pragma once
// Input that arrives while the GUI thread waits for a download (Win32Ui::wait_for), kept in
// arrival order and handed out one message at a time afterwards. A pointer message goes, when it
// is handed out, to the deepest shown control at its screen point in its window *now* (so a
// control an earlier held click showed takes a later click, and one it hid does not), with its
// coordinates made relative to that control; while a replayed press is down, its moves and release
// go where the press went, as the pointer's capture would. A key goes to the control that has the
// focus then, if it is in the window the key was typed in, else to that window, through the
// toolkit's own key handling, with the modifier keys held at the time it was typed.
#include "ui/held_input_bound.h"
#include "ui/win32/key_routing.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <windows.h>

namespace tv::ui::win32 {

// Pointer and keyboard messages of the client area (not the window frame's, nor timer ticks).
bool is_input(UINT message);

class HeldInput {
public:
    void hold(const MSG &msg);
    bool empty() const { return held_.empty(); }
    // Hands the oldest held message to its target now, through `deliver` (which translates and
    // dispatches it, or routes a key first), with the modifier keys as the held key messages
    // left them; false when none is held.
    using Deliver = std::function<void(MSG &, const Modifiers &)>;
    bool replay_one(const Deliver &deliver);
    // How many input messages (presses past ui::kHeldInputBound and their releases) were dropped
    // since the last call, for one diagnostics line.
    std::size_t take_dropped() {
        const std::size_t n = dropped_;
        dropped_ = 0;
        return n;
    }

private:
    std::deque<MSG> held_;
    std::size_t dropped_ = 0;
    UINT dropping_release_ = 0;   // the release of a dropped press, dropped too
    HWND press_target_ = nullptr; // where the replayed press that is down went
    Modifiers modifiers_;         // Shift, Ctrl and Alt as the replayed key messages left them
};

// While a replayed press is handed out: whether its release was held too, so that the press does
// not start a window drag (the user's drag is long over).
bool replayed_press_already_released();

} // namespace tv::ui::win32
