#include "ui/gtk/alive_wait.h"

#include "ui/gtk/held_input.h"
#include "ui/worker_wait.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <gtk/gtk.h>
#include <vector>

namespace tv::ui::gtk {
namespace {

// Events that a blocked thread would have left waiting: what the user does to the windows.
constexpr std::array kInputEvents = {
    GDK_DELETE,         GDK_MOTION_NOTIFY,    GDK_BUTTON_PRESS,       GDK_2BUTTON_PRESS, GDK_3BUTTON_PRESS,
    GDK_BUTTON_RELEASE, GDK_KEY_PRESS,        GDK_KEY_RELEASE,        GDK_ENTER_NOTIFY,  GDK_LEAVE_NOTIFY,
    GDK_FOCUS_CHANGE,   GDK_PROXIMITY_IN,     GDK_PROXIMITY_OUT,      GDK_DRAG_ENTER,    GDK_DRAG_LEAVE,
    GDK_DRAG_MOTION,    GDK_DRAG_STATUS,      GDK_DROP_START,         GDK_DROP_FINISHED, GDK_SCROLL,
    GDK_TOUCH_BEGIN,    GDK_TOUCH_UPDATE,     GDK_TOUCH_END,          GDK_TOUCH_CANCEL,  GDK_TOUCHPAD_SWIPE,
    GDK_TOUCHPAD_PINCH, GDK_PAD_BUTTON_PRESS, GDK_PAD_BUTTON_RELEASE, GDK_PAD_RING,      GDK_PAD_STRIP,
    GDK_PAD_GROUP_MODE,
};
// Passes that let through what GDK has already queued once the work is done.
constexpr int kMaxDrainPasses = 1000;

bool is_input(GdkEventType type) {
    return std::find(kInputEvents.begin(), kInputEvents.end(), type) != kInputEvents.end();
}

// GTK's own event handler, as gtk_init installs it.
void pass_to_gtk(GdkEvent *event, gpointer) {
    gtk_main_do_event(event);
}

// While it lives, GDK's events go through it: input is kept, everything else goes to GTK. When it
// goes, GTK's handler is back and the kept input joins the replay (held_input.h), which hands it
// out from the next message pass on.
class InputHold {
public:
    InputHold(const std::function<bool(const GdkEvent *)> &handled_at_once, platform::Diagnostics *diagnostics)
        : handled_at_once_(handled_at_once), held_(kHeldInputBound, diagnostics) {
        gdk_event_handler_set(&InputHold::on_event, this, nullptr);
    }
    ~InputHold() { gdk_event_handler_set(&pass_to_gtk, nullptr, nullptr); }
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

private:
    static void on_event(GdkEvent *event, gpointer self) { static_cast<InputHold *>(self)->take(event); }

    void take(GdkEvent *event) {
        if (!is_input(event->type) || (handled_at_once_ && handled_at_once_(event))) {
            gtk_main_do_event(event);
            return;
        }
        held_.keep(event);
    }

    const std::function<bool(const GdkEvent *)> &handled_at_once_;
    HeldInput held_; // destroyed after the handler is put back: then its input joins the replay
};

} // namespace

void wait_alive(const std::function<void()> &work, const std::function<bool(const GdkEvent *)> &handled_at_once,
                platform::Diagnostics *diagnostics) {
    GMainContext *context = g_main_context_default();
    run_beside_loop(
        work, [context] { g_main_context_wakeup(context); },
        [&](const std::atomic<bool> &done) {
            const InputHold hold(handled_at_once, diagnostics);
            // Each pass sleeps in poll until a source is due, an event arrives or the work wakes it.
            while (!done.load(std::memory_order_acquire))
                g_main_context_iteration(context, TRUE);
            // Events GDK has already read arrived before anything that comes later: let them
            // through the hold now, so the kept input goes back on an empty queue and keeps its
            // order.
            for (int i = 0; i < kMaxDrainPasses && gdk_events_pending(); ++i)
                g_main_context_iteration(context, FALSE);
        });
}

} // namespace tv::ui::gtk
