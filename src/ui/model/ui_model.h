#pragma once
// The values of the open windows and their controls, and the rules for changing them: the one
// place where what handlers read and write through the seam is kept. Both toolkits hold one. A
// write the rules accept changes the values and returns true, and the toolkit then shows the
// change (the GTK toolkit on screen; the in-memory one has nothing to show); a write they refuse
// changes nothing and returns false. What the user changes on screen (typed text, a date stepped
// in the date box, a window dragged or minimised by the window manager) the GTK toolkit writes
// back into the values directly, so reads never ask a widget.
//
// Rules: a defined window that is not open (never opened, or closed) ignores writes and reads as
// defaults (its old values are gone with it); a name no definition has throws UnknownName.
// Minimising takes effect only while the window is visible; maximising only where the
// definition allows it; centring moves the window to the middle of the screen and leaves it
// normal. A timer period below 0 counts as 0, and setting the period a control already has is
// no change (a running timer keeps its rhythm).
#include "core/date_time.h"
#include "core/text.h"
#include "ui/ui.h"

#include <map>
#include <span>
#include <string>
#include <string_view>

namespace tv::ui {

struct ControlValues {
    Text text; // GBK; an edit box's is what its field holds
    bool visible = true;
    int width = 0, height = 0;
    int period = 0;  // timers tick at it; other kinds only keep it
    DateTime date;   // the date box's value; other kinds only keep it
    Text address;    // browser: the last address set, GBK
    std::string tip; // balloon tip, UTF-8
};

struct WindowValues {
    bool visible = true; // as handlers set it
    int state = kNormal;
    bool on_top = false;
    Rect rect;
};

struct OpenWindow {
    const WindowDef *def = nullptr;
    WindowValues values;
    std::map<std::string, ControlValues, std::less<>> controls;
};

// What an accepted write changed, for the toolkit to show.
enum class Property {
    WindowVisible,
    WindowState,
    WindowRect,
    OnTop,
    Text,
    Visible,
    Size,
    TimerPeriod,
    Date,
    Address,
    Tip
};

class UiModel {
public:
    explicit UiModel(std::span<const WindowDef *const> catalogue) : catalogue_(catalogue) {}

    // Definitions by name; throw UnknownName for a name no definition has.
    const WindowDef &window_def(std::string_view window) const;
    const ControlDef &control_def(std::string_view window, std::string_view control) const;

    // Opens the window with the starting values of its definition: visible, normal, centred on
    // the screen, on top as defined, controls as defined, timers at their defined period, dates
    // at `now`.
    OpenWindow &open(std::string_view window, Size screen, const DateTime &now);
    void close(std::string_view window);
    // The open window or control; null while the window is not open.
    OpenWindow *find(std::string_view window);
    const OpenWindow *find(std::string_view window) const;
    ControlValues *find(std::string_view window, std::string_view control);
    const ControlValues *find(std::string_view window, std::string_view control) const;
    bool any_open() const { return !open_.empty(); }
    std::map<std::string, OpenWindow, std::less<>> &open_windows() { return open_; }
    const std::map<std::string, OpenWindow, std::less<>> &open_windows() const { return open_; }

    bool is_open(std::string_view window) const { return find(window) != nullptr; }
    bool window_visible(std::string_view window) const;
    int window_state(std::string_view window) const;
    bool always_on_top(std::string_view window) const;
    Rect window_rect(std::string_view window) const;
    Text text(std::string_view window, std::string_view control) const;
    bool visible(std::string_view window, std::string_view control) const;
    int width(std::string_view window, std::string_view control) const;
    int height(std::string_view window, std::string_view control) const;
    int timer_period(std::string_view window, std::string_view control) const;
    DateTime date_value(std::string_view window, std::string_view control) const;
    Text address(std::string_view window, std::string_view control) const;

    bool set_window_visible(std::string_view window, bool visible);
    // Centring changes the rectangle (and leaves the state normal); the others change the state.
    bool set_window_state(std::string_view window, int state, Size screen);
    bool set_always_on_top(std::string_view window, bool on_top);
    bool move_window(std::string_view window, const Rect &rect);
    // A second load of an open window: a minimised one becomes normal (true); any other is
    // left as it is, to be activated (false).
    bool restore(std::string_view window);
    bool set_text(std::string_view window, std::string_view control, std::string_view gbk_text);
    bool set_visible(std::string_view window, std::string_view control, bool visible);
    bool set_width(std::string_view window, std::string_view control, int width);
    bool set_height(std::string_view window, std::string_view control, int height);
    bool set_timer_period(std::string_view window, std::string_view control, int period_ms);
    bool set_date_value(std::string_view window, std::string_view control, const DateTime &value);
    bool set_address(std::string_view window, std::string_view control, std::string_view gbk_address);
    // `tips` names the window's balloon-tips component, checked like any control name.
    bool set_tip(std::string_view window, std::string_view tips, std::string_view control, std::string_view utf8_text);

private:
    std::span<const WindowDef *const> catalogue_;
    std::map<std::string, OpenWindow, std::less<>> open_;
};

} // namespace tv::ui
