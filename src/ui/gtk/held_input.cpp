#include "ui/gtk/held_input.h"

#include "ui/gtk/widgets/painted_sheet.h"

#include "platform/diagnostics.h"

#include <deque>
#include <gtk/gtk.h>
#include <string>

namespace tv::ui::gtk {
namespace {

// Above GDK's own event source (GDK_PRIORITY_EVENTS): held input goes before anything newer.
constexpr int kReplayPriority = GDK_PRIORITY_EVENTS - 1;

bool is_crossing(GdkEventType type) {
    return type == GDK_ENTER_NOTIFY || type == GDK_LEAVE_NOTIFY;
}

// Events that are delivered where the pointer is, and carry their position in their window.
bool is_pointer(GdkEventType type) {
    switch (type) {
    case GDK_MOTION_NOTIFY:
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_SCROLL:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
        return true;
    default:
        return false;
    }
}

// The event mask a window must select to be given an event of this type; a window that does not
// leaves the event to its parent, as the window system does.
GdkEventMask mask_for(GdkEventType type) {
    switch (type) {
    case GDK_MOTION_NOTIFY:
        return static_cast<GdkEventMask>(GDK_POINTER_MOTION_MASK | GDK_BUTTON_MOTION_MASK | GDK_BUTTON1_MOTION_MASK |
                                         GDK_BUTTON2_MOTION_MASK | GDK_BUTTON3_MOTION_MASK);
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
        return GDK_BUTTON_PRESS_MASK;
    case GDK_BUTTON_RELEASE:
        return GDK_BUTTON_RELEASE_MASK;
    case GDK_SCROLL:
        return static_cast<GdkEventMask>(GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
    default:
        return GDK_TOUCH_MASK;
    }
}

void set_coords(GdkEvent *event, double x, double y) {
    switch (event->type) {
    case GDK_MOTION_NOTIFY:
        event->motion.x = x;
        event->motion.y = y;
        break;
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
        event->button.x = x;
        event->button.y = y;
        break;
    case GDK_SCROLL:
        event->scroll.x = x;
        event->scroll.y = y;
        break;
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
        event->touch.x = x;
        event->touch.y = y;
        break;
    default:
        break;
    }
}

void retarget(GdkEvent *event, GdkWindow *window, double x, double y) {
    if (event->any.window != window) {
        g_object_ref(window);
        if (event->any.window != nullptr)
            g_object_unref(event->any.window);
        event->any.window = window;
    }
    set_coords(event, x, y);
}

// Where a window lies in its toplevel, adding up the positions of it and its parents.
bool offset_in(GdkWindow *window, GdkWindow *toplevel, double &dx, double &dy) {
    dx = dy = 0;
    while (window != nullptr && window != toplevel) {
        int x = 0, y = 0;
        gdk_window_get_position(window, &x, &y);
        dx += x;
        dy += y;
        window = gdk_window_get_parent(window);
    }
    return window == toplevel;
}

// The deepest shown window that takes input at (x, y) of a toplevel, with the point in its
// coordinates. GDK lists a window's children topmost first.
GdkWindow *deepest_at(GdkWindow *toplevel, double &x, double &y) {
    GdkWindow *window = toplevel;
    for (;;) {
        GdkWindow *hit = nullptr;
        for (GList *l = gdk_window_peek_children(window); l != nullptr && hit == nullptr; l = l->next) {
            auto *child = static_cast<GdkWindow *>(l->data);
            if (gdk_window_is_destroyed(child) || !gdk_window_is_visible(child))
                continue;
            int cx = 0, cy = 0;
            gdk_window_get_position(child, &cx, &cy);
            if (x < cx || y < cy || x >= cx + gdk_window_get_width(child) || y >= cy + gdk_window_get_height(child))
                continue;
            // A window shared by painted controls takes input only where it shows one.
            if (!window_takes_input_at(child, static_cast<int>(x) - cx, static_cast<int>(y) - cy))
                continue;
            hit = child;
            x -= cx;
            y -= cy;
        }
        if (hit == nullptr)
            return window;
        window = hit;
    }
}

// The window that takes an event of this type at (x, y) of the toplevel now: the deepest one
// there that selects it, or the toplevel.
GdkWindow *target_at(GdkWindow *toplevel, GdkEventType type, double &x, double &y) {
    GdkWindow *window = deepest_at(toplevel, x, y);
    const GdkEventMask wanted = mask_for(type);
    while (window != toplevel && (gdk_window_get_events(window) & wanted) == 0) {
        int wx = 0, wy = 0;
        gdk_window_get_position(window, &wx, &wy);
        x += wx;
        y += wy;
        window = gdk_window_get_parent(window);
    }
    return window;
}

// The queue of held input and the main-loop source that hands it to GTK.
class Replay {
public:
    Replay() {
        static GSourceFuncs funcs = {&Replay::prepare, &Replay::check, &Replay::dispatch, nullptr, nullptr, nullptr};
        source_ = g_source_new(&funcs, sizeof(GSource));
        g_source_set_priority(source_, kReplayPriority);
        g_source_set_can_recurse(source_, TRUE);
        g_source_set_name(source_, "tvportal held input");
        g_source_attach(source_, nullptr);
    }
    ~Replay() {
        g_source_destroy(source_);
        g_source_unref(source_);
    }
    Replay(const Replay &) = delete;
    Replay &operator=(const Replay &) = delete;

    void pause() { ++pauses_; }
    void resume(std::vector<HeldEvent> events) {
        for (HeldEvent &e : events)
            queue_.push_back(std::move(e));
        --pauses_;
        if (ready())
            g_main_context_wakeup(g_source_get_context(source_));
    }
    bool ready() const { return pauses_ == 0 && !queue_.empty(); }
    std::size_t waiting() const { return queue_.size(); }
    bool current_press_released(const GdkEventButton *event) const {
        return current_ != nullptr && event == &current_->button && current_released_;
    }

private:
    static gboolean prepare(GSource *, gint *timeout) {
        *timeout = -1;
        return instance().ready();
    }
    static gboolean check(GSource *) { return instance().ready(); }
    static gboolean dispatch(GSource *, GSourceFunc, gpointer) {
        instance().hand_out_one();
        return G_SOURCE_CONTINUE;
    }

public:
    static Replay &instance() {
        static Replay replay;
        return replay;
    }

private:
    // Whether a release of this press's button follows it in the queue before another press of
    // the same button.
    bool release_follows(const GdkEvent *press) const {
        for (const HeldEvent &e : queue_) {
            const GdkEvent *later = e.event.get();
            if ((later->type != GDK_BUTTON_RELEASE && later->type != GDK_BUTTON_PRESS) ||
                later->button.button != press->button.button)
                continue;
            return later->type == GDK_BUTTON_RELEASE;
        }
        return false;
    }

    void aim(HeldEvent &held) {
        GdkEvent *event = held.event.get();
        if (grab_.get() != nullptr && gdk_window_is_destroyed(grab_.get())) {
            grab_.reset();
            buttons_down_ = 0;
        }
        double x = held.x, y = held.y;
        GdkWindow *target = nullptr;
        if (grab_.get() != nullptr && gdk_window_get_toplevel(grab_.get()) == held.toplevel.get() &&
            event->type != GDK_BUTTON_PRESS) {
            // The implicit grab of a press that is down: its motion and release go where it went.
            double dx = 0, dy = 0;
            offset_in(grab_.get(), held.toplevel.get(), dx, dy);
            target = grab_.get();
            x -= dx;
            y -= dy;
        } else {
            target = target_at(held.toplevel.get(), event->type, x, y);
        }
        retarget(event, target, x, y);
        if (event->type == GDK_BUTTON_PRESS && event->button.button < 32) {
            if (buttons_down_ == 0)
                grab_.reset(target);
            buttons_down_ |= 1u << event->button.button;
        } else if (event->type == GDK_BUTTON_RELEASE && event->button.button < 32) {
            buttons_down_ &= ~(1u << event->button.button);
            if (buttons_down_ == 0)
                grab_.reset();
        }
    }

    void hand_out_one() {
        if (queue_.empty())
            return;
        HeldEvent held = std::move(queue_.front());
        queue_.pop_front();
        GdkEvent *event = held.event.get();
        if (held.pointer) {
            if (held.toplevel.get() == nullptr || gdk_window_is_destroyed(held.toplevel.get()))
                return; // its window is gone, and the pointer was over nothing of ours
            aim(held);
        } else if (event->any.window != nullptr && gdk_window_is_destroyed(event->any.window)) {
            return;
        }
        const GdkEvent *outer = current_;
        const bool outer_released = current_released_;
        current_ = event;
        current_released_ = event->type == GDK_BUTTON_PRESS && release_follows(event);
        gtk_main_do_event(event);
        current_ = outer;
        current_released_ = outer_released;
    }

    GSource *source_ = nullptr;
    std::deque<HeldEvent> queue_;
    int pauses_ = 0;
    WindowRef grab_;
    unsigned buttons_down_ = 0;
    const GdkEvent *current_ = nullptr;
    bool current_released_ = false;
};

std::pair<GdkDevice *, guint> button_of(const GdkEvent *event) {
    return {gdk_event_get_device(event), event->button.button};
}

std::pair<GdkDevice *, guint> key_of(const GdkEvent *event) {
    return {gdk_event_get_device(event), event->key.hardware_keycode};
}

Replay &replay() {
    return Replay::instance();
}

} // namespace

HeldInput::HeldInput(std::size_t bound, platform::Diagnostics *diagnostics) : bound_(bound), diagnostics_(diagnostics) {
    replay().pause();
}

HeldInput::~HeldInput() {
    if (dropped_ > 0 && diagnostics_ != nullptr)
        diagnostics_->report(dropped_input_line(dropped_, bound_));
    replay().resume(std::move(held_));
}

bool HeldInput::fits_after_bound(const GdkEvent *event) {
    switch (event->type) {
    case GDK_BUTTON_RELEASE:
        return kept_buttons_.contains(button_of(event));
    case GDK_KEY_RELEASE:
        return kept_keys_.contains(key_of(event));
    case GDK_DELETE:
        return true; // a close request is never lost
    default:
        return false;
    }
}

void HeldInput::keep(const GdkEvent *event) {
    const GdkEventType type = event->type;
    if (is_crossing(type))
        return;
    // Pointer motion: only the latest position matters, as with GDK's own motion merging.
    if (type == GDK_MOTION_NOTIFY && !held_.empty() && held_.back().event->type == GDK_MOTION_NOTIFY &&
        held_.back().event->motion.window == event->motion.window &&
        gdk_event_get_device(held_.back().event.get()) == gdk_event_get_device(event)) {
        HeldEvent &last = held_.back();
        last.x += event->motion.x - last.event->motion.x;
        last.y += event->motion.y - last.event->motion.y;
        last.event.reset(gdk_event_copy(event));
        return;
    }
    // A release whose press was dropped goes with it; one whose press was kept is always kept.
    if (type == GDK_BUTTON_RELEASE && !kept_buttons_.contains(button_of(event)) &&
        dropped_buttons_.erase(button_of(event)) > 0) {
        ++dropped_;
        return;
    }
    if (type == GDK_KEY_RELEASE && !kept_keys_.contains(key_of(event)) && dropped_keys_.erase(key_of(event)) > 0) {
        ++dropped_;
        return;
    }
    if (held_.size() >= bound_ && !fits_after_bound(event)) {
        ++dropped_;
        if (type == GDK_BUTTON_PRESS)
            dropped_buttons_.insert(button_of(event));
        else if (type == GDK_KEY_PRESS)
            dropped_keys_.insert(key_of(event));
        return;
    }
    HeldEvent held;
    held.event.reset(gdk_event_copy(event));
    held.pointer = is_pointer(type) && event->any.window != nullptr;
    if (held.pointer) {
        GdkWindow *toplevel = gdk_window_get_toplevel(event->any.window);
        double dx = 0, dy = 0, x = 0, y = 0;
        gdk_event_get_coords(event, &x, &y);
        offset_in(event->any.window, toplevel, dx, dy);
        held.toplevel.reset(toplevel);
        held.x = x + dx;
        held.y = y + dy;
    }
    held_.push_back(std::move(held));
    if (type == GDK_BUTTON_PRESS)
        kept_buttons_.insert(button_of(event));
    else if (type == GDK_BUTTON_RELEASE)
        kept_buttons_.erase(button_of(event));
    else if (type == GDK_KEY_PRESS)
        kept_keys_.insert(key_of(event));
    else if (type == GDK_KEY_RELEASE)
        kept_keys_.erase(key_of(event));
}

bool replayed_press_already_released(const GdkEventButton *event) {
    return replay().current_press_released(event);
}

std::size_t held_input_waiting() {
    return replay().waiting();
}

} // namespace tv::ui::gtk
