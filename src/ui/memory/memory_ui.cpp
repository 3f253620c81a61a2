#include "ui/memory/memory_ui.h"

#include "core/gbk_convert.h"
#include "ui/control_kinds.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace tv::ui {

MemoryUi::MemoryUi(std::span<const WindowDef *const> catalogue, platform::fakes::VirtualClock &clock,
                   platform::fakes::Journal &journal)
    : ModelledUi(catalogue), clock_(clock), journal_(journal) {
    router().set_destroyer([this](std::string_view id) { destroy_now(id); });
}

void MemoryUi::load_window(std::string_view window) {
    if (model().is_open(window)) {
        model().restore(window);
        journal_.add("activate " + std::string(window));
        return;
    }
    if (router().closing()) {
        journal_.add("not opened while closing: " + std::string(window));
        return;
    }
    const OpenWindow &opened = model().open(window, screen_, clock_.now());
    for (const auto &[name, values] : opened.controls)
        start_timer(window, name, values.period);
    journal_.add("create " + std::string(window));
    router().fire(window, {}, EventKind::Created);
    // A close asked for while the window was being created takes the window with it.
    if (router().closing() && model().is_open(window))
        request_destroy(window);
}

void MemoryUi::destroy_now(std::string_view window) {
    if (!model().is_open(window))
        return;
    model().close(window);
    std::erase_if(due_, [window](const auto &timer) { return timer.first.first == window; });
    journal_.add("destroy " + std::string(window));
    router().window_gone(model().any_open());
}

// Timers run on virtual time; other kinds keep a period they are given but do not tick.
void MemoryUi::start_timer(std::string_view window, std::string_view control, int period) {
    const auto key = std::pair(std::string(window), std::string(control));
    if (period > 0 && model().control_def(window, control).kind == ControlKind::Timer)
        due_.insert_or_assign(key, clock_.elapsed_ms() + period);
    else
        due_.erase(key);
}

void MemoryUi::render(std::string_view window, std::string_view control, Property changed) {
    if (changed == Property::TimerPeriod)
        start_timer(window, control, model().timer_period(window, control));
    else if (changed == Property::Address)
        journal_.add("navigate " + utf8_from_gbk(model().address(window, control)));
}

void MemoryUi::run() {
    // Runs virtual time on until the program ends, in one-second steps; bounded so a test
    // that forgets to close a window fails instead of hanging.
    for (int i = 0; i < 100000 && !program_ended(); ++i)
        advance(1000);
}

bool MemoryUi::fire_due_timers() {
    // Each due timer fires once per pass: ticks that fell while the thread was blocked are
    // not made up. The next tick comes on the timer's grid after the current time.
    bool fired = false;
    const std::int64_t now = clock_.elapsed_ms();
    std::vector<std::pair<std::string, std::string>> due;
    for (auto &[timer, at] : due_) {
        if (at > now)
            continue;
        const std::int64_t period = model().timer_period(timer.first, timer.second);
        at += ((now - at) / period + 1) * period;
        due.push_back(timer);
    }
    for (const auto &[wname, cname] : due) {
        if (!model().is_open(wname))
            continue;
        router().fire(wname, cname, EventKind::Periodic);
        fired = true;
    }
    return fired;
}

void MemoryUi::pump_messages() {
    journal_.add("pump");
    std::deque<std::function<void()>> waiting;
    waiting.swap(queue_);
    for (auto &f : waiting)
        f();
    fire_due_timers();
    router().flush_destructions();
}

void MemoryUi::wait_for(const std::function<void()> &work) {
    // The work runs here; a fake download in it takes virtual time, during which no timer fires.
    // Input injected meanwhile is held and waits in the queue for the next message pass.
    {
        EventRouter::Wait wait(router());
        work();
    }
    if (router().has_held_events())
        queue_.emplace_back([this] { fire_held_events(); });
}

void MemoryUi::advance(std::int64_t ms) {
    const std::int64_t target = clock_.elapsed_ms() + ms;
    for (;;) {
        std::int64_t next = std::numeric_limits<std::int64_t>::max();
        for (const auto &[timer, at] : due_)
            next = std::min(next, at);
        if (next > target)
            break;
        if (next > clock_.elapsed_ms())
            clock_.advance_ms(next - clock_.elapsed_ms());
        fire_due_timers();
        router().flush_destructions();
    }
    if (target > clock_.elapsed_ms())
        clock_.advance_ms(target - clock_.elapsed_ms());
}

void MemoryUi::popup_menu(std::string_view window, std::string_view head, Point at) {
    const PopupShown shown{std::string(window), std::string(head), at, popup_captions(window, head)};
    popups_.push_back(shown);
    std::string answer;
    if (!popup_answers_.empty()) {
        answer = popup_answers_.front();
        popup_answers_.pop_front();
    }
    if (answer.empty())
        return;
    if (std::find(shown.items.begin(), shown.items.end(), answer) == shown.items.end())
        throw UnknownName(window, answer);
    router().fire_menu_item(window, answer);
}

void MemoryUi::set_control_look(int scheme) {
    control_look_ = scheme;
    journal_.add("look " + std::to_string(scheme));
}

void MemoryUi::add_balloon_tip(std::string_view window, std::string_view tips, std::string_view control,
                               std::string_view gbk_text) {
    ModelledUi::add_balloon_tip(window, tips, control, gbk_text);
    tips_.push_back(TipAttached{std::string(window), std::string(control), Text(gbk_text)});
    journal_.add("tip " + std::string(window) + "/" + std::string(control));
}

// Input a control of that kind cannot raise on screen is a fault of the test that injects it.
void MemoryUi::raise_checked(std::string_view window, std::string_view control, EventKind kind) const {
    const ControlDef &def = model().control_def(window, control);
    if (!raises(kind_traits(def.kind).events, kind))
        throw std::logic_error("control '" + std::string(window) + "/" + std::string(control) +
                               "' cannot raise that event: its kind does not");
}

void MemoryUi::click(std::string_view window, std::string_view control) {
    raise_checked(window, control, EventKind::Clicked);
    if (is_open(window))
        router().fire(window, control, EventKind::Clicked);
}

void MemoryUi::press(std::string_view window, std::string_view control) {
    raise_checked(window, control, EventKind::LeftButtonDown);
    if (is_open(window))
        router().fire(window, control, EventKind::LeftButtonDown);
}

void MemoryUi::focus(std::string_view window, std::string_view control) {
    raise_checked(window, control, EventKind::GotFocus);
    if (is_open(window))
        router().fire(window, control, EventKind::GotFocus);
}

void MemoryUi::close(std::string_view window) {
    if (is_open(window))
        request_destroy(window);
}

void MemoryUi::type_text(std::string_view window, std::string_view control, std::string_view utf8_text) {
    model().text_typed(window, control, gbk_from_utf8(utf8_text));
}

void MemoryUi::pick_date(std::string_view window, std::string_view control, const DateTime &value) {
    model().date_picked(window, control, value);
}

void MemoryUi::drag_window(std::string_view window, Point top_left) {
    model().window_moved(window, top_left);
}

void MemoryUi::window_manager_sets_state(std::string_view window, int state) {
    model().window_state_changed(window, state);
}

void MemoryUi::post_click(std::string_view window, std::string_view control) {
    router().control(window, control);
    queue_.emplace_back([this, w = std::string(window), c = std::string(control)] { click(w, c); });
}

} // namespace tv::ui
