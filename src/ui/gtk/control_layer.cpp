#include "ui/gtk/control_layer.h"

#include <algorithm>

namespace tv::ui::gtk {

void ControlLayer::place(Gtk::Widget &child, const Rect &rect) {
    rects_[&child] = rect;
    bottom_to_top_.push_back(&child);
    put(child, rect.left, rect.top);
    child.signal_map().connect([this, &child] { keep_in_place(child); });
}

// Runs after a child is mapped, when its window has just been shown and so raised above all its
// siblings: the window goes back just above the nearest window placed below it (or to the
// bottom), which keeps the windows' order, and so where the pointer goes, equal to the placing
// order. The other windows keep their order: only showing a child moves a window.
void ControlLayer::keep_in_place(Gtk::Widget &child) {
    if (!child.get_has_window() || !child.get_window())
        return;
    const auto at = std::find(bottom_to_top_.begin(), bottom_to_top_.end(), &child);
    GdkWindow *below = nullptr;
    for (auto it = std::make_reverse_iterator(at); it != bottom_to_top_.rend() && below == nullptr; ++it)
        if ((*it)->get_has_window() && (*it)->get_realized())
            below = (*it)->get_window()->gobj();
    gdk_window_restack(child.get_window()->gobj(), below, below != nullptr);
}

void ControlLayer::set_rect(Gtk::Widget &child, const Rect &rect) {
    rects_[&child] = rect;
    queue_resize();
}

void ControlLayer::on_remove(Gtk::Widget *child) {
    rects_.erase(child);
    std::erase(bottom_to_top_, child);
    Gtk::Fixed::on_remove(child);
}

void ControlLayer::get_preferred_width_vfunc(int &minimum, int &natural) const {
    minimum = natural = 0;
}

void ControlLayer::get_preferred_height_vfunc(int &minimum, int &natural) const {
    minimum = natural = 0;
}

void ControlLayer::on_size_allocate(Gtk::Allocation &allocation) {
    set_allocation(allocation);
    for (const auto &[child, rect] : rects_) {
        if (!child->get_visible())
            continue;
        // GTK expects the preferred size to be asked before a child is allocated.
        int min_w = 0, nat_w = 0, min_h = 0, nat_h = 0;
        child->get_preferred_width(min_w, nat_w);
        child->get_preferred_height(min_h, nat_h);
        Gtk::Allocation child_allocation(allocation.get_x() + rect.left, allocation.get_y() + rect.top,
                                         std::max(rect.width, 1), std::max(rect.height, 1));
        child->size_allocate(child_allocation);
    }
}

} // namespace tv::ui::gtk
