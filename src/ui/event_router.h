#pragma once
// What both toolkit implementations share: finding definitions by name, calling the bound
// handlers, deferring window destruction until the current handler has returned, running the
// exit routine when the last window is gone, and knowing when a wait (Ui::wait_for) is in
// progress, during which no handler runs.
#include "ui/definitions.h"

#include <functional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace tv::ui {

class EventRouter {
public:
    explicit EventRouter(std::span<const WindowDef *const> catalogue) : catalogue_(catalogue) {}

    // The definition of a window; throws UnknownName for an id no definition has.
    const WindowDef &window(std::string_view id) const;
    // The definition of a control; throws UnknownName naming both when it does not exist.
    const ControlDef &control(std::string_view window_id, std::string_view name) const;

    void set_context(Context &context) { context_ = &context; }
    void set_exit_routine(std::function<void()> routine) { exit_routine_ = std::move(routine); }
    // Destroys a window for real; set by the implementation.
    void set_destroyer(std::function<void(std::string_view)> destroyer) { destroyer_ = std::move(destroyer); }

    // Calls the handler bound to (control, kind) on the window, if any. When the outermost
    // handler returns, the destructions it requested are carried out.
    // During a wait, a timer tick is dropped and any other event is held.
    void fire(std::string_view window, std::string_view control, EventKind kind);
    // Calls the selected handler of a menu item, found by its caption; held during a wait.
    void fire_menu_item(std::string_view window, std::string_view item);

    // While a Wait lives, the thread counts as blocked in the work it waits for: no handler runs,
    // timer ticks are skipped (not made up) and other events are held for the next message pass.
    class Wait {
    public:
        explicit Wait(EventRouter &router) : router_(router) { ++router_.waits_; }
        ~Wait() { --router_.waits_; }
        Wait(const Wait &) = delete;
        Wait &operator=(const Wait &) = delete;

    private:
        EventRouter &router_;
    };
    bool waiting() const { return waits_ > 0; }
    bool has_held_events() const { return !held_.empty(); }
    // Fires the events held during waits, in arrival order; those of windows no longer open are
    // dropped.
    void fire_held_events(const std::function<bool(std::string_view window)> &is_open);

    // Queues a window's destruction. From then until the queued destructions are carried out,
    // a close is under way: the close token is stopped, so that a read waiting meanwhile (or
    // starting later in the same handler) ends at once, and no window is opened.
    void request_destroy(std::string_view window);
    // Carries out queued destructions now, unless a handler is still running.
    void flush_destructions();
    // Whether a close is under way (see request_destroy).
    bool closing() const { return close_.stop_requested(); }
    // Stopped when a close is requested; work waited for passes it on (Http::get).
    std::stop_token close_token() const { return close_.get_token(); }
    // Called by the implementation after a window is gone: ends the program with the last one.
    void window_gone(bool any_window_left);
    bool program_ended() const { return ended_; }

private:
    struct HeldEvent {
        std::string window, control;
        EventKind kind;
        std::string item;
    };
    void call(Handler handler, const Event &event);

    std::span<const WindowDef *const> catalogue_;
    Context *context_ = nullptr;
    std::function<void()> exit_routine_;
    std::function<void(std::string_view)> destroyer_;
    std::vector<std::string> pending_destroy_;
    std::stop_source close_; // renewed once the destructions it announced are carried out
    std::vector<HeldEvent> held_;
    int depth_ = 0;
    int waits_ = 0;
    bool ended_ = false;
};

} // namespace tv::ui
