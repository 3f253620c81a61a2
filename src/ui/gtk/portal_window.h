#pragma once
// A toplevel window built from its definition: borderless, centred, optionally rounded, with its
// controls placed and stacked, its background painted, drag-anywhere and Esc-closes behaviour,
// and the events of its controls routed to their handlers.
#include "ui/event_router.h"
#include "ui/gtk/control.h"
#include "ui/gtk/control_factory.h"
#include "ui/gtk/pointers.h"
#include "ui/gtk/widgets/control_layer.h"
#include "ui/gtk/widgets/painted_sheet.h"
#include "ui/model/ui_model.h"

#include <cairomm/surface.h>
#include <filesystem>
#include <gtkmm/window.h>
#include <map>
#include <memory>
#include <pangomm/fontdescription.h>
#include <string>
#include <vector>

namespace tv::ui::gtk {

// Shows one open window of the model: its values are read from the model's record, and what the
// user or the window manager changes on screen (typed text, a stepped date, a move, minimising)
// goes back through the model's write-back entry points until the window is retired.
class PortalWindow : public Gtk::Window, private ControlHost {
public:
    // The window must be open in the model; it stays open at least as long as this window.
    PortalWindow(std::string_view window, UiModel &model, EventRouter &router, const ControlResources &resources);
    ~PortalWindow() override;
    PortalWindow(const PortalWindow &) = delete;
    PortalWindow &operator=(const PortalWindow &) = delete;

    const WindowDef &def() const { return def_; }
    Control &control(std::string_view name);
    const Control &control(std::string_view name) const;

    // Shows a change of the window's own values (control empty) or of a control's.
    void render(std::string_view control, Property changed);
    // A second load of the open window that did not restore it: it comes to the front.
    void activate() { present(); }

    // Builds the widgets of a control not seen yet, for whoever needs them now (the first focus,
    // inspection in tests); controls without a look are left alone.
    void build_now(Control &control);
    // Builds every control not built yet, seen or not.
    void build_unseen_controls();

    // The window is being destroyed: its timers stop and it leaves the screen at once.
    void retire();

    // The name of the control whose widget takes a press at (x, y) of the window, by the
    // stacking of the widgets' windows on screen; empty where the window's background is hit.
    std::string control_at(int x, int y) const;

private:
    void build_controls();
    void render_window(Property changed);
    void render_control(Control &control, Property changed);
    // The one apply path: shows one property of a built control from the model's values, for a
    // change and, property by property, right after the control's widgets are built. Does
    // nothing for a control not built yet: it shows its values when it is.
    void apply(Control &control, Property property);
    // Tells the picture boxes whether a browser covers them (UiModel::under_browser).
    void show_coverage();
    void place(const Rect &rect);
    // Builds the widgets of every control that has come into sight since the last call.
    void build_seen_controls();
    // Whether a control can be seen: shown, and not beneath a shown browser that covers it whole.
    bool seen(const Control &control) const;
    void build_look(std::size_t level);
    // Puts a control just built at its level: in the layer, or in the sheet of its run of painted
    // controls (made when the run's first control is built).
    void place_control(Control &control, std::size_t level);
    PaintedSheet &sheet_for(std::size_t level);
    bool press_on_painted(Gtk::Widget &widget, GdkEventButton *event);
    Control *placed_as(const Gtk::Widget *widget) const;
    void build_focus_chain();
    void focus_first_control();
    void restack();
    void apply_window_functions();
    void ask_to_close();
    bool focus_is_empty_browser();
    // The controls Tab and Shift+Tab move through, in the definition's order: those that take the
    // focus and are shown (built now if they were not yet).
    std::vector<Control *> tab_order();
    // The control whose widget holds the keyboard focus, or null.
    Control *focused_control();
    // Gives the focus to the next control of the tab order after the focused one (or before it),
    // round to the start; to the first (or last) when none has it.
    bool move_tab_focus(bool forward);
    // ControlHost: what the controls' widgets report.
    const WindowDef &window_def() const override { return def_; }
    void fire(const Control &control, EventKind kind) override;
    bool painted_press(GdkEventButton *event, const Control &control) override;
    bool widget_press(GdkEventButton *event, const Control &control) override;
    void text_typed(const Control &control, std::string_view utf8_text) override;
    void date_picked(const Control &control, const DateTime &value) override;

    bool on_draw(const Cairo::RefPtr<Cairo::Context> &cr) override;
    bool on_button_press_event(GdkEventButton *event) override;
    bool on_key_press_event(GdkEventKey *event) override;
    bool on_focus(Gtk::DirectionType direction) override;
    bool on_delete_event(GdkEventAny *event) override;
    bool on_window_state_event(GdkEventWindowState *event) override;
    bool on_configure_event(GdkEventConfigure *event) override;

    const WindowDef &def_;
    UiModel &model_;
    const OpenWindow &record_; // the model's; not read once retired
    EventRouter &router_;
    ControlLayer *layer_; // belongs to the window, which destroys it with the controls
    ControlResources resources_;
    std::map<std::string, std::unique_ptr<Control>, std::less<>> controls_;
    // The controls that have a look, lowest first; their index is their level in the layer. Only
    // those seen have widgets: the others get them when they first come into sight.
    std::vector<Control *> bottom_to_top_;
    // For each level, the lowest level of the run of painted controls it belongs to (controls
    // stacked one after another that paint into their window), or -1 for a control with windows
    // of its own; and by that lowest level, the run's sheet once made.
    std::vector<int> run_of_level_;
    std::map<int, PaintedSheet *> sheets_;
    Cairo::RefPtr<Cairo::ImageSurface> background_;
    Rect placed_; // the rectangle last given to the window system
    bool retired_ = false;
    bool applying_ = false;           // a widget changed by apply() reports no user change
    guint32 tab_offered_to_page_ = 0; // the time of the last Tab offered to a browser's page
};

} // namespace tv::ui::gtk
