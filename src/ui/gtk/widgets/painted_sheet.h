#pragma once
// One window shared by controls that paint themselves (widgets without a window of their own):
// they draw into it, lowest level first, and it takes the presses, the pointer's motion and the
// tips for them. Its window is shaped to the children that are shown, so that where none is, what
// lies beneath (the window's background, controls with windows of their own at lower levels)
// shows and takes input. A window's controls stacked one after another with no control with a
// window between them share one sheet, which sits at their place in the stacking.
#include "ui/gtk/widgets/control_layer.h"

#include <functional>
#include <gdkmm/cursor.h>
#include <map>

namespace tv::ui::gtk {

class PaintedSheet : public ControlLayer {
public:
    // `press` gets the presses on a child, topmost child first; it answers whether it took them.
    explicit PaintedSheet(std::function<bool(Gtk::Widget &child, GdkEventButton *event)> press);
    // A child (without a window of its own) at its level and rectangle in the sheet, with the
    // pointer shown over it (null: the system's arrow).
    void place(Gtk::Widget &child, const Rect &rect, int level, Glib::RefPtr<Gdk::Cursor> cursor);
    // The shown child whose rectangle holds (x, y) of the sheet, topmost first; null where none.
    Gtk::Widget *child_at(int x, int y) const;

private:
    void on_realize() override;
    void on_size_allocate(Gtk::Allocation &allocation) override;
    bool on_button_press_event(GdkEventButton *event) override;
    bool on_motion_notify_event(GdkEventMotion *event) override;
    bool on_enter_notify_event(GdkEventCrossing *event) override;
    // The window takes drawing and input only where a child is shown.
    void reshape();
    void point_at(double x, double y);

    std::function<bool(Gtk::Widget &, GdkEventButton *)> press_;
    std::map<Gtk::Widget *, Glib::RefPtr<Gdk::Cursor>> cursors_;
    Gtk::Widget *pointed_ = nullptr; // the child under the pointer when it last moved
};

// Whether a window of ours takes input at (x, y) of it: a sheet's only where it shows a child (its
// input shape), any other window wherever it lies. For those that find the target of an event by
// the windows' rectangles, as the replay of held input does.
bool window_takes_input_at(GdkWindow *window, int x, int y);

} // namespace tv::ui::gtk
