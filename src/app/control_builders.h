#pragma once
// Short constructors for control definitions, so the window tables read like the layout.
#include "ui/definitions.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace tv::app::build {

using namespace tv::ui;

constexpr ControlDef button(std::string_view name, int l, int t, int w, int h, std::string_view caption) {
    return {
        .name = name, .kind = ControlKind::Button, .left = l, .top = t, .width = w, .height = h, .caption = caption};
}

constexpr ControlDef invisible(std::string_view name, ControlKind kind, int l, int t, int w, int h) {
    return {.name = name, .kind = kind, .left = l, .top = t, .width = w, .height = h, .visible = false};
}

constexpr ControlDef timer(std::string_view name, int l, int t, int w, int h, int period_ms) {
    return {.name = name,
            .kind = ControlKind::Timer,
            .left = l,
            .top = t,
            .width = w,
            .height = h,
            .visible = false,
            .timer_period_ms = period_ms};
}

// The timer of a clock display: its ticks land just after each wall-clock second begins.
constexpr ControlDef clock_timer(std::string_view name, int l, int t, int w, int h, int period_ms) {
    ControlDef def = timer(name, l, t, w, h, period_ms);
    def.timer_on_the_second = true;
    return def;
}

// A transparent label: text colour, effect, alignment, font; no background.
constexpr ControlDef clear_label(std::string_view name, int l, int t, int w, int h, std::string_view caption,
                                 Color color, TextEffect effect, Font font = {}, HAlign align = HAlign::Center,
                                 bool wrap = false, Pointer pointer = Pointer::Arrow) {
    return {.name = name,
            .kind = ControlKind::TransparentLabel,
            .left = l,
            .top = t,
            .width = w,
            .height = h,
            .caption = caption,
            .effect = effect,
            .text_color = color,
            .h_align = align,
            .v_align = wrap ? VAlign::Top : VAlign::Middle,
            .word_wrap = wrap,
            .font = font,
            .pointer = pointer};
}

// An edit box with a black background, centred text and a sunken frame.
constexpr ControlDef dark_edit(std::string_view name, int l, int t, int w, int h, Color color, Font font) {
    return {.name = name,
            .kind = ControlKind::EditBox,
            .left = l,
            .top = t,
            .width = w,
            .height = h,
            .frame = 1,
            .text_color = color,
            .back_color = rgb(0x000000),
            .h_align = HAlign::Center,
            .v_align = VAlign::Middle,
            .font = font};
}

// The control as a screen reader names it, where its caption does not say what it holds.
constexpr ControlDef spoken_as(ControlDef def, std::string_view accessible_name) {
    def.accessible_name = accessible_name;
    return def;
}

constexpr Font kDefaultFont{};
constexpr Font song(int px, int weight = 400) {
    return Font{"宋体", px, weight};
}

// Tables made of parts, some written out and some made from a feature's table, at compile time.

// The parts one after another.
template <class T, std::size_t... N> constexpr std::array<T, (N + ...)> join(const std::array<T, N> &...parts) {
    std::array<T, (N + ...)> joined{};
    std::size_t i = 0;
    ((std::copy(parts.begin(), parts.end(), joined.begin() + static_cast<std::ptrdiff_t>(i)), i += N), ...);
    return joined;
}

// One row per row of a feature's table, in its order.
template <class Row, std::size_t N, class Make> constexpr auto rows_of(const std::array<Row, N> &table, Make make) {
    std::array<decltype(make(table[0], std::size_t{0})), N> made{};
    for (std::size_t i = 0; i < N; ++i)
        made[i] = make(table[i], i);
    return made;
}

// One row per row of a feature's table, last first (the stacking lists the top control first).
template <class Row, std::size_t N, class Make>
constexpr auto rows_of_last_first(const std::array<Row, N> &table, Make make) {
    auto made = rows_of(table, make);
    std::reverse(made.begin(), made.end());
    return made;
}

} // namespace tv::app::build
