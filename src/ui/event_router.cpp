/*
 * Finds definitions by linear search and calls bound handlers through the context. It counts
 * handler depth so that destructions queued by request_destroy run only after the outermost
 * handler returns. During a Wait, events go into held_ for fire_held_events to replay, and the
 * exit routine runs at most once.
 */
#include "ui/event_router.h"

#include "ui/ui.h"

namespace tv::ui {

const ControlDef *find_control(const WindowDef &window, std::string_view name) {
    for (const auto &c : window.controls)
        if (c.name == name)
            return &c;
    return nullptr;
}

const WindowDef *find_window(std::span<const WindowDef *const> catalogue, std::string_view id) {
    for (const WindowDef *w : catalogue)
        if (w->id == id)
            return w;
    return nullptr;
}

const WindowDef &EventRouter::window(std::string_view id) const {
    const WindowDef *w = find_window(catalogue_, id);
    if (w == nullptr)
        throw UnknownName(id, {});
    return *w;
}

const ControlDef &EventRouter::control(std::string_view window_id, std::string_view name) const {
    const ControlDef *c = find_control(window(window_id), name);
    if (c == nullptr)
        throw UnknownName(window_id, name);
    return *c;
}

void EventRouter::fire(std::string_view window_id, std::string_view control, EventKind kind) {
    const WindowDef &w = window(window_id);
    if (waiting()) {
        if (kind != EventKind::Periodic)
            held_.push_back({std::string(window_id), std::string(control), kind, {}});
        return;
    }
    // The first binding matching both control and kind wins; with none, the event is ignored
    // without error.
    for (const Binding &b : w.bindings) {
        if (b.control == control && b.kind == kind) {
            call(b.handler, Event{w.id, b.control, kind, {}});
            return;
        }
    }
}

void EventRouter::fire_menu_item(std::string_view window_id, std::string_view item) {
    const WindowDef &w = window(window_id);
    if (waiting()) {
        held_.push_back({std::string(window_id), {}, EventKind::MenuSelected, std::string(item)});
        return;
    }
    for (const MenuItemDef &m : w.menu) {
        if (m.caption == item) {
            call(m.selected, Event{w.id, {}, EventKind::MenuSelected, m.caption});
            return;
        }
    }
    // Unlike fire, a caption that matches no menu item throws.
    throw UnknownName(window_id, item);
}

void EventRouter::fire_held_events(const std::function<bool(std::string_view window)> &is_open) {
    std::vector<HeldEvent> events;
    // Swapping empties held_ before the replay, so an event held again by a Wait opened inside a
    // replayed handler waits for the next pass instead of growing this loop.
    events.swap(held_);
    for (const HeldEvent &e : events) {
        if (!is_open(e.window))
            continue;
        if (e.kind == EventKind::MenuSelected)
            fire_menu_item(e.window, e.item);
        else
            fire(e.window, e.control, e.kind);
    }
}

void EventRouter::call(Handler handler, const Event &event) {
    if (handler == nullptr || context_ == nullptr)
        return;
    ++depth_;
    try {
        handler(*context_, event);
    } catch (...) {
        // depth_ is restored on a throw, but no destructions are flushed.
        --depth_;
        throw;
    }
    --depth_;
    // Example: a handler at depth 1 fires a nested one at depth 2 that requests a destroy; the
    // nested return finds depth 1 and defers, and the outer return flushes.
    flush_destructions();
}

void EventRouter::request_destroy(std::string_view window_id) {
    window(window_id); // unknown ids fail loudly
    pending_destroy_.emplace_back(window_id);
    close_.request_stop();
}

void EventRouter::flush_destructions() {
    if (depth_ > 0)
        return;
    while (!pending_destroy_.empty()) {
        // The id is copied, not referenced, because the destroyer may queue more ids, which can
        // reallocate the vector; the loop then carries those out too.
        const std::string id = pending_destroy_.front();
        pending_destroy_.erase(pending_destroy_.begin());
        if (destroyer_)
            destroyer_(id);
    }
    if (close_.stop_requested())
        close_ = std::stop_source();
}

void EventRouter::window_gone(bool any_window_left) {
    if (any_window_left || ended_)
        return;
    ended_ = true;
    if (exit_routine_)
        exit_routine_();
}

} // namespace tv::ui
