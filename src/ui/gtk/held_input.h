#pragma once
// Input that arrives while the GUI thread counts as blocked (a directory read), and its replay
// afterwards as a blocked thread's queue would have delivered it.
//
// A wait keeps copies of the input events in a HeldInput. When the wait ends they join the
// replay queue, behind whatever earlier waits left there, and the replay hands them to GTK one
// at a time from the main loop, each at the moment it is taken, so that it meets the windows as
// the events before it have left them:
//   - a pointer event goes to what lies under its position, in its window, at that moment (a
//     control built or shown by an earlier held click takes a later one), and while a held press
//     is down its motion and release go where the press went, as the pointer's implicit grab
//     does;
//   - a key goes to the window it was typed in, and so to the control that has the focus there
//     at that moment;
//   - enter and leave events are not replayed: they told of windows as they were.
// The replay is a main-loop source above GDK's own events, so held input comes before anything
// newer; it hands nothing out while a wait is in progress, and it may recurse, so that the message
// pass of a read that a replayed click starts goes on with the events behind that click.
#include "ui/held_input_bound.h"

#include <cstddef>
#include <gdk/gdk.h>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace tv::platform {
class Diagnostics;
} // namespace tv::platform

namespace tv::ui::gtk {

struct EventFree {
    void operator()(GdkEvent *event) const { gdk_event_free(event); }
};
using EventCopy = std::unique_ptr<GdkEvent, EventFree>;

// A reference to a GDK window, or none.
class WindowRef {
public:
    explicit WindowRef(GdkWindow *window = nullptr) { reset(window); }
    ~WindowRef() { reset(); }
    WindowRef(WindowRef &&other) noexcept : window_(std::exchange(other.window_, nullptr)) {}
    WindowRef &operator=(WindowRef &&other) noexcept {
        std::swap(window_, other.window_);
        return *this;
    }
    void reset(GdkWindow *window = nullptr) {
        if (window != nullptr)
            g_object_ref(window);
        if (window_ != nullptr)
            g_object_unref(window_);
        window_ = window;
    }
    GdkWindow *get() const { return window_; }

private:
    GdkWindow *window_ = nullptr;
};

// One held event. Pointer events also keep their toplevel and their position in it, taken when
// they arrived: the window they were delivered to may be gone, hidden or covered by the time
// they are handled.
struct HeldEvent {
    EventCopy event;
    WindowRef toplevel;
    double x = 0, y = 0;
    bool pointer = false;
};

// What a wait keeps of the input that arrives during it. Presses and releases stay in pairs: past
// the bound, new presses are dropped together with their releases, while the release of a press
// that was kept is always kept, so no held press is left without its end. While a HeldInput
// lives the replay hands nothing out; when it goes, what it holds joins the replay queue, and
// events it had to drop are counted in one line on `diagnostics` (when given).
class HeldInput {
public:
    // `bound`: ui::kHeldInputBound, or a smaller one in tests.
    explicit HeldInput(std::size_t bound = kHeldInputBound, platform::Diagnostics *diagnostics = nullptr);
    ~HeldInput();
    HeldInput(const HeldInput &) = delete;
    HeldInput &operator=(const HeldInput &) = delete;

    // Keeps a copy of an input event (pointer motion merged with the motion just before it).
    void keep(const GdkEvent *event);
    std::size_t size() const { return held_.size(); }
    std::size_t dropped() const { return dropped_; }

private:
    bool fits_after_bound(const GdkEvent *event);

    std::size_t bound_;
    platform::Diagnostics *diagnostics_;
    std::vector<HeldEvent> held_;
    std::size_t dropped_ = 0;
    // Buttons and keys whose press this wait dropped: their releases go too.
    std::set<std::pair<GdkDevice *, guint>> dropped_buttons_, dropped_keys_;
    // Buttons and keys whose press this wait kept and that are still down.
    std::set<std::pair<GdkDevice *, guint>> kept_buttons_, kept_keys_;
};

// Whether `event` is a press that the replay is handing out now and whose release was held too:
// the user let the button go long ago, so the press must not start anything that lasts until
// the button comes up, such as a drag of the window.
bool replayed_press_already_released(const GdkEventButton *event);

// The number of held events still waiting to be replayed (for tests).
std::size_t held_input_waiting();

} // namespace tv::ui::gtk
