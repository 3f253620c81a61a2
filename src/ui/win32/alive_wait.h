#pragma once
// The wait that keeps the windows alive while a download runs (Win32Ui::wait_for): the work runs
// on a thread of its own while the GUI thread serves painting, the window system and timers (whose
// ticks the router drops during the wait), and keeps the input that arrives in `held` instead of
// handling it, except what `handled_at_once` picks (close requests), which is dispatched as it
// arrives. The work's exception is rethrown here; if no thread can be started, the work runs in
// place.
#include "ui/win32/held_input.h"

#include <functional>
#include <windows.h>

namespace tv::ui::win32 {

void wait_alive(const std::function<void()> &work, const std::function<bool(const MSG &)> &handled_at_once,
                HeldInput &held);

} // namespace tv::ui::win32
