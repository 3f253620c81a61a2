/*
 * Implements UiModel, which keeps the values of every open window in a map keyed by window name
 * and checks each name against the catalogue of definitions. Every lookup goes through find, which
 * first resolves the definition (so an unknown name throws UnknownName) and then yields null for a
 * window that is not open. The two templates turn that null into a default read or a refused
 * write. open builds fresh values from the definition and close drops them. The write-backs also
 * check the control kind's traits, and under_browser walks the stacking order that open fixes.
 */
#include "ui/model/ui_model.h"

#include "core/gbk_convert.h"
#include "ui/control_kinds.h"

#include <algorithm>
#include <utility>

namespace tv::ui {
namespace {

// Integer halves of the spare room: a 300×200 window on an 800×600 screen lands at left 250, top
// 200; a window larger than the screen gets negative offsets.
Rect centred(Size screen, int width, int height) {
    return Rect{(screen.width - width) / 2, (screen.height - height) / 2, width, height};
}

// Every control starts with the GBK form of its UTF-8 caption and the date `now`. Only timers keep
// their defined period, with negatives clamped to 0, so −50 becomes 0; other kinds get 0, and
// address and tip start empty.
ControlValues starting_values(const ControlDef &def, const DateTime &now) {
    ControlValues values;
    values.text = gbk_from_utf8(def.caption);
    values.visible = def.visible;
    values.width = def.width;
    values.height = def.height;
    values.period = def.kind == ControlKind::Timer ? std::max(def.timer_period_ms, 0) : 0;
    values.date = now;
    return values;
}

// Reads a value of an open window's control, or the default while the window is not open.
template <typename T, typename Read>
T read_or_default(const UiModel &model, std::string_view window, std::string_view control, Read read) {
    const ControlValues *values = model.find(window, control);
    return values == nullptr ? T{} : read(*values);
}

// Applies a write to an open window's control; false while the window is not open.
template <typename Write>
bool write_if_open(UiModel &model, std::string_view window, std::string_view control, Write write) {
    // The short-circuit keeps `write` from running while the window is closed; the lambda's own
    // result lets a setter refuse a value that changes nothing, as set_timer_period does.
    ControlValues *values = model.find(window, control);
    return values != nullptr && write(*values);
}

// Controls the stacking order leaves out lie at the bottom in the order of the definition, then
// the stacking order from its last (bottom-most) name to its first.
std::vector<const ControlDef *> stacked_bottom_to_top(const WindowDef &def) {
    // Example: controls a, b, c, d with stacking {d, b} give a, c, b, d, so d is topmost. A
    // stacking name with no matching control is skipped by the null check.
    std::vector<const ControlDef *> order;
    order.reserve(def.controls.size());
    for (const ControlDef &c : def.controls)
        if (std::find(def.stacking.begin(), def.stacking.end(), c.name) == def.stacking.end())
            order.push_back(&c);
    for (auto it = def.stacking.rbegin(); it != def.stacking.rend(); ++it)
        if (const ControlDef *c = find_control(def, *it))
            order.push_back(c);
    return order;
}

} // namespace

// The empty control name in the exception marks the window itself as the unknown part.
const WindowDef &UiModel::window_def(std::string_view window) const {
    const WindowDef *def = find_window(catalogue_, window);
    if (def == nullptr)
        throw UnknownName(window, {});
    return *def;
}

const ControlDef &UiModel::control_def(std::string_view window, std::string_view control) const {
    const ControlDef *def = find_control(window_def(window), control);
    if (def == nullptr)
        throw UnknownName(window, control);
    return *def;
}

// insert_or_assign means opening a window that is already open replaces its values with fresh
// starting ones. The returned reference stays valid until the window is closed or reopened,
// because map nodes do not move.
OpenWindow &UiModel::open(std::string_view window, Size screen, const DateTime &now) {
    const WindowDef &def = window_def(window);
    // Member order is def, values, controls, bottom_to_top; the pointers in bottom_to_top point
    // into the catalogue's definition, not into this record.
    OpenWindow opened{&def, {}, {}, stacked_bottom_to_top(def)};
    opened.values.on_top = def.always_on_top;
    opened.values.rect = centred(screen, def.width, def.height);
    for (const ControlDef &c : def.controls)
        opened.controls.emplace(std::string(c.name), starting_values(c, now));
    const auto [at, added] = open_.insert_or_assign(std::string(window), std::move(opened));
    return at->second;
}

// The name is validated first, so an unknown window throws even though there is nothing to close;
// closing a known window that is not open does nothing.
void UiModel::close(std::string_view window) {
    window_def(window);
    if (const auto it = open_.find(window); it != open_.end())
        open_.erase(it);
}

// *this is not const here, so the cast only gives back the access the caller already had, and both
// overloads share one lookup.
OpenWindow *UiModel::find(std::string_view window) {
    return const_cast<OpenWindow *>(std::as_const(*this).find(window));
}

const OpenWindow *UiModel::find(std::string_view window) const {
    window_def(window); // unknown names fail loudly, open or not
    const auto it = open_.find(window);
    return it == open_.end() ? nullptr : &it->second;
}

ControlValues *UiModel::find(std::string_view window, std::string_view control) {
    return const_cast<ControlValues *>(std::as_const(*this).find(window, control));
}

const ControlValues *UiModel::find(std::string_view window, std::string_view control) const {
    // Checking the control's definition before the open test makes an unknown control throw even
    // while the window is closed. open filled an entry for every defined control, so the find
    // below needs no end check.
    control_def(window, control);
    const OpenWindow *open = find(window);
    return open == nullptr ? nullptr : &open->controls.find(control)->second;
}

bool UiModel::window_visible(std::string_view window) const {
    const OpenWindow *w = find(window);
    return w != nullptr && w->values.visible;
}

int UiModel::window_state(std::string_view window) const {
    const OpenWindow *w = find(window);
    // A window that is not open reads as normal, hidden, not on top, and with an empty Rect.
    return w == nullptr ? kNormal : w->values.state;
}

bool UiModel::always_on_top(std::string_view window) const {
    const OpenWindow *w = find(window);
    return w != nullptr && w->values.on_top;
}

Rect UiModel::window_rect(std::string_view window) const {
    const OpenWindow *w = find(window);
    return w == nullptr ? Rect{} : w->values.rect;
}

Text UiModel::text(std::string_view window, std::string_view control) const {
    return read_or_default<Text>(*this, window, control, [](const ControlValues &c) { return c.text; });
}

bool UiModel::visible(std::string_view window, std::string_view control) const {
    return read_or_default<bool>(*this, window, control, [](const ControlValues &c) { return c.visible; });
}

int UiModel::width(std::string_view window, std::string_view control) const {
    return read_or_default<int>(*this, window, control, [](const ControlValues &c) { return c.width; });
}

int UiModel::height(std::string_view window, std::string_view control) const {
    return read_or_default<int>(*this, window, control, [](const ControlValues &c) { return c.height; });
}

int UiModel::timer_period(std::string_view window, std::string_view control) const {
    return read_or_default<int>(*this, window, control, [](const ControlValues &c) { return c.period; });
}

DateTime UiModel::date_value(std::string_view window, std::string_view control) const {
    return read_or_default<DateTime>(*this, window, control, [](const ControlValues &c) { return c.date; });
}

Text UiModel::address(std::string_view window, std::string_view control) const {
    return read_or_default<Text>(*this, window, control, [](const ControlValues &c) { return c.address; });
}

bool UiModel::set_window_visible(std::string_view window, bool visible) {
    OpenWindow *w = find(window);
    if (w == nullptr)
        return false;
    w->values.visible = visible;
    return true;
}

// kNormal is accepted even when the window is already normal. Centring a 400×300 window on a
// 1024×768 screen sets left 312 and top 234, keeps the size, and leaves the state normal. Any
// other number is refused.
bool UiModel::set_window_state(std::string_view window, int state, Size screen) {
    OpenWindow *w = find(window);
    if (w == nullptr)
        return false;
    WindowValues &values = w->values;
    switch (state) {
    case kNormal:
        values.state = kNormal;
        return true;
    case kCentred:
        values.rect = centred(screen, values.rect.width, values.rect.height);
        values.state = kNormal;
        return true;
    case kMinimised:
        if (!values.visible)
            return false;
        values.state = kMinimised;
        return true;
    case kMaximised:
        if (!w->def->maximize_allowed)
            return false;
        values.state = kMaximised;
        return true;
    default:
        return false;
    }
}

bool UiModel::set_always_on_top(std::string_view window, bool on_top) {
    OpenWindow *w = find(window);
    if (w == nullptr)
        return false;
    w->values.on_top = on_top;
    return true;
}

bool UiModel::move_window(std::string_view window, const Rect &rect) {
    OpenWindow *w = find(window);
    if (w == nullptr)
        return false;
    w->values.rect = rect;
    return true;
}

// Only a minimised window changes; the caller activates any other window instead of rendering.
bool UiModel::restore(std::string_view window) {
    OpenWindow *w = find(window);
    if (w == nullptr || w->values.state != kMinimised)
        return false;
    w->values.state = kNormal;
    return true;
}

bool UiModel::set_text(std::string_view window, std::string_view control, std::string_view gbk_text) {
    return write_if_open(*this, window, control, [&](ControlValues &c) {
        c.text.assign(gbk_text);
        return true;
    });
}

bool UiModel::set_visible(std::string_view window, std::string_view control, bool visible) {
    return write_if_open(*this, window, control, [&](ControlValues &c) {
        c.visible = visible;
        return true;
    });
}

bool UiModel::set_width(std::string_view window, std::string_view control, int width) {
    return write_if_open(*this, window, control, [&](ControlValues &c) {
        c.width = width;
        return true;
    });
}

bool UiModel::set_height(std::string_view window, std::string_view control, int height) {
    return write_if_open(*this, window, control, [&](ControlValues &c) {
        c.height = height;
        return true;
    });
}

// −5 is clamped to 0. If the control already has that period the write reports false, so the
// toolkit neither renders it nor restarts a running timer.
bool UiModel::set_timer_period(std::string_view window, std::string_view control, int period_ms) {
    return write_if_open(*this, window, control, [&](ControlValues &c) {
        const int period = std::max(period_ms, 0);
        if (period == c.period)
            return false;
        c.period = period;
        return true;
    });
}

bool UiModel::set_date_value(std::string_view window, std::string_view control, const DateTime &value) {
    return write_if_open(*this, window, control, [&](ControlValues &c) {
        c.date = value;
        return true;
    });
}

bool UiModel::set_address(std::string_view window, std::string_view control, std::string_view gbk_address) {
    return write_if_open(*this, window, control, [&](ControlValues &c) {
        c.address.assign(gbk_address);
        return true;
    });
}

// The tips component is validated before the open test, so a wrong tips name throws even while the
// window is closed. The tip is kept in UTF-8, unlike text and address.
bool UiModel::set_tip(std::string_view window, std::string_view tips, std::string_view control,
                      std::string_view utf8_text) {
    control_def(window, tips);
    return write_if_open(*this, window, control, [&](ControlValues &c) {
        c.tip = std::string(utf8_text);
        return true;
    });
}

// control_def throws for unknown names before the traits test; a kind without typed_text refuses
// the write even while its window is open.
bool UiModel::text_typed(std::string_view window, std::string_view control, std::string_view gbk_text) {
    if (!kind_traits(control_def(window, control).kind).typed_text)
        return false;
    return write_if_open(*this, window, control, [&](ControlValues &c) {
        c.text.assign(gbk_text);
        return true;
    });
}

bool UiModel::date_picked(std::string_view window, std::string_view control, const DateTime &value) {
    if (!kind_traits(control_def(window, control).kind).picked_date)
        return false;
    return write_if_open(*this, window, control, [&](ControlValues &c) {
        c.date = value;
        return true;
    });
}

// Only the corner changes; a rect of 300×200 at (10,10) moved to (50,60) stays 300×200.
bool UiModel::window_moved(std::string_view window, Point top_left) {
    OpenWindow *w = find(window);
    if (w == nullptr)
        return false;
    w->values.rect.left = top_left.x;
    w->values.rect.top = top_left.y;
    return true;
}

// The definition is not consulted, so kMaximised is taken even where set_window_state would refuse
// it; kCentred and any other number are refused.
bool UiModel::window_state_changed(std::string_view window, int state) {
    OpenWindow *w = find(window);
    if (w == nullptr || (state != kNormal && state != kMinimised && state != kMaximised))
        return false;
    w->values.state = state;
    return true;
}

// Positions come from the definitions and sizes from the model. The control's own visibility is
// not considered, only that of the browsers above it.
bool UiModel::under_browser(std::string_view window, std::string_view control) const {
    const ControlDef &below = control_def(window, control);
    const OpenWindow *open = find(window);
    if (open == nullptr)
        return false;
    const ControlValues &shown = open->controls.find(control)->second;
    const auto at = std::find(open->bottom_to_top.begin(), open->bottom_to_top.end(), &below);
    // Only entries after the control in bottom_to_top lie above it; if the control were missing
    // from the order, `at` is end and the loop never runs.
    for (auto above = at == open->bottom_to_top.end() ? at : at + 1; above != open->bottom_to_top.end(); ++above) {
        const ControlDef &c = **above;
        if (c.kind != ControlKind::Browser)
            continue;
        const ControlValues &cover = open->controls.find(c.name)->second;
        // Example: a browser at (10,10) sized 200×100 covers a control at (20,20) sized 50×30,
        // since 10≤20, 10≤20, 210≥70 and 110≥50; partial overlap does not count.
        if (cover.visible && c.left <= below.left && c.top <= below.top &&
            c.left + cover.width >= below.left + shown.width && c.top + cover.height >= below.top + shown.height)
            return true;
    }
    return false;
}

} // namespace tv::ui
