#pragma once
// The absolute layout of a window's controls: each child gets exactly its rectangle, whatever
// size it would ask for, and the layer asks for no size of its own (the window's size is fixed).
// Each child has a level; higher levels lie above lower ones, for drawing and for input alike,
// whatever order the children were placed in (a control may be built long after those above
// it). The layer lists its children by level, which is the order GTK draws them in. Showing a
// child raises its window to the top, so every time a child is shown its window is put back
// just above the window of the nearest child below it, which keeps input in the same order.
#include "ui/ui.h"

#include <gtkmm/container.h>
#include <map>
#include <vector>

namespace tv::ui::gtk {

class ControlLayer : public Gtk::Container {
public:
    ControlLayer();
    ~ControlLayer() override = default;
    ControlLayer(const ControlLayer &) = delete;
    ControlLayer &operator=(const ControlLayer &) = delete;
    void place(Gtk::Widget &child, const Rect &rect, int level);
    // A new rectangle; a shown child of a realized layer takes it at once.
    void set_rect(Gtk::Widget &child, const Rect &rect);

protected:
    // The children, lowest level first, and their rectangles (relative to the layer).
    const std::vector<Gtk::Widget *> &bottom_to_top() const { return bottom_to_top_; }
    const Rect &rect_of(Gtk::Widget &child) const { return rects_.at(&child); }
    void on_size_allocate(Gtk::Allocation &allocation) override;

private:
    GType child_type_vfunc() const override;
    void forall_vfunc(gboolean include_internals, GtkCallback callback, gpointer callback_data) override;
    void on_add(Gtk::Widget *child) override;
    void on_remove(Gtk::Widget *child) override;
    void get_preferred_width_vfunc(int &minimum, int &natural) const override;
    void get_preferred_height_vfunc(int &minimum, int &natural) const override;
    void keep_in_place(Gtk::Widget &child);
    void allocate(Gtk::Widget &child, const Rect &rect);

    std::map<Gtk::Widget *, Rect> rects_;
    std::map<Gtk::Widget *, int> levels_;
    std::vector<Gtk::Widget *> bottom_to_top_; // by level
};

} // namespace tv::ui::gtk
