#pragma once
// The values of the open windows and their controls, and the rules for changing them: the one
// place where what handlers read and write through the seam is kept. Both toolkits hold one. A
// write the rules accept changes the values and returns true, and the toolkit then shows the
// change (the GTK toolkit on screen; the in-memory one has nothing to show); a write they refuse
// changes nothing and returns false.
//
// Two ways in, and no other: handlers write through the seam's setters (set_text, move_window,
// ...), and a toolkit reports what the user or the window system changed on screen through the
// write-back entry points below (text_typed, date_picked, window_moved, window_state_changed).
// A toolkit never writes the values itself, so the rules hold for both ways and reads never ask
// a widget. A write-back is a change already on screen: the toolkit shows nothing for it.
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
#include <vector>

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
    // Every control of the definition, lowest first: those the stacking order leaves out, in
    // the definition's order, then the stacking order from its last (bottom-most) name to its
    // first. Fixed for the window's life.
    std::vector<const ControlDef *> bottom_to_top;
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

    // --- write-backs: what the user or the window system changed on screen ---
    // Each returns whether the model took the change; like the setters, a window that is not
    // open takes nothing and an unknown name throws UnknownName. The toolkit calls them after
    // the widget or the window already shows the change, so nothing is rendered for them.

    // The user changed the text of an edit box (typing, pasting, deleting). Only the kinds whose
    // traits say so (KindTraits::typed_text: edit boxes) take it; any other refuses it.
    bool text_typed(std::string_view window, std::string_view control, std::string_view gbk_text);
    // The user typed or stepped a date in a date box; the value keeps its time of day as the
    // box gives it. Only the kinds whose traits say so (KindTraits::picked_date) take it.
    bool date_picked(std::string_view window, std::string_view control, const DateTime &value);
    // The user dragged the window, or the window manager placed it: its top-left corner is now
    // at `top_left`; its size is unchanged.
    bool window_moved(std::string_view window, Point top_left);
    // The window manager minimised, maximised or restored the window (at the user's request or
    // the program's). The window system's word is taken as it stands: kNormal, kMinimised and
    // kMaximised are accepted whatever the definition allows, since the window is in that state
    // on screen; kCentred is no state a window system reports and is refused.
    bool window_state_changed(std::string_view window, int state);

    // Whether a browser lies over the control (in OpenWindow::bottom_to_top), is shown and
    // covers the control's rectangle whole, so that nothing of it can be seen. Computed from
    // the values alone (positions from the definition, sizes and visibility from the model);
    // false while the window is not open.
    bool under_browser(std::string_view window, std::string_view control) const;

private:
    std::span<const WindowDef *const> catalogue_;
    std::map<std::string, OpenWindow, std::less<>> open_;
};

} // namespace tv::ui
