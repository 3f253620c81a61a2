#pragma once
// Waiting on the GUI thread for work done on another thread, with the windows kept alive.
#include <functional>

union _GdkEvent;
typedef union _GdkEvent GdkEvent;

namespace tv::platform {
class Diagnostics;
} // namespace tv::platform

namespace tv::ui::gtk {

// Runs `work` on a thread of its own and iterates the default GLib main context until it is done,
// sleeping in poll meanwhile: painting, the window system's traffic (exposure, configure and
// property events, the is-alive ping that GDK answers itself) and the browser's own work go on.
// Input events (pointer, keys, scrolling, focus, close requests) are held back meanwhile and
// handed to the replay (held_input.h) once the work is done, so that from the next message pass
// on they are handled, in arrival order, as if the thread had been blocked. The work's exception is
// thrown here. When no thread can be started, the work runs on this thread.
// Input for which `handled_at_once` answers true (close requests) is not held but handed to GTK
// as it arrives. Input that had to be dropped is counted on `diagnostics` (when given).
void wait_alive(const std::function<void()> &work, const std::function<bool(const GdkEvent *)> &handled_at_once = {},
                platform::Diagnostics *diagnostics = nullptr);

} // namespace tv::ui::gtk
