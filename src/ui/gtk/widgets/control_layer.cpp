#include "ui/gtk/widgets/control_layer.h"

#include <algorithm>

namespace tv::ui::gtk {

ControlLayer::ControlLayer() {
    set_has_window(false);
}

void ControlLayer::place(Gtk::Widget &child, const Rect &rect, int level) {
    rects_[&child] = rect;
    levels_[&child] = level;
    const auto at = std::upper_bound(bottom_to_top_.begin(), bottom_to_top_.end(), level,
                                     [this](int l, Gtk::Widget *placed) { return l < levels_.at(placed); });
    bottom_to_top_.insert(at, &child);
    // Connected first: in a window already on screen, taking the child in maps it at once.
    child.signal_map().connect([this, &child] { keep_in_place(child); });
    child.set_parent(*this);
    // In a window already laid out, the child takes its place now rather than at the next
    // frame, so that the keyboard focus can find it at once.
    if (get_realized() && child.get_visible())
        allocate(child, rect);
}

// Runs after a child is mapped, when its window has just been shown and so raised above all its
// siblings: the window goes back just above the nearest window placed below it (or to the
// bottom), which keeps the windows' order, and so where the pointer goes, equal to the order of
// the levels. The other windows keep their order: only showing a child moves a window.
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
    // As in place(): a child shown in a window already laid out takes its place now, so that
    // input replayed at once finds it there (a control is placed hidden, then shown and sized).
    if (get_realized() && child.get_visible())
        allocate(child, rect);
    queue_resize();
}

GType ControlLayer::child_type_vfunc() const {
    return G_TYPE_NONE; // children come in through place(), which gives them their rectangle
}

void ControlLayer::forall_vfunc(gboolean, GtkCallback callback, gpointer callback_data) {
    // A copy: the callback may remove the child it is given.
    const std::vector<Gtk::Widget *> children = bottom_to_top_;
    for (Gtk::Widget *child : children)
        callback(child->gobj(), callback_data);
}

void ControlLayer::on_add(Gtk::Widget *child) {
    place(*child, Rect{}, bottom_to_top_.empty() ? 0 : levels_.at(bottom_to_top_.back()) + 1);
}

void ControlLayer::on_remove(Gtk::Widget *child) {
    const auto it = std::find(bottom_to_top_.begin(), bottom_to_top_.end(), child);
    if (it == bottom_to_top_.end())
        return;
    const bool was_visible = child->get_visible();
    bottom_to_top_.erase(it);
    rects_.erase(child);
    levels_.erase(child);
    child->unparent();
    if (was_visible)
        queue_resize();
}

void ControlLayer::get_preferred_width_vfunc(int &minimum, int &natural) const {
    minimum = natural = 0;
}

void ControlLayer::get_preferred_height_vfunc(int &minimum, int &natural) const {
    minimum = natural = 0;
}

void ControlLayer::on_size_allocate(Gtk::Allocation &allocation) {
    set_allocation(allocation);
    for (const auto &[child, rect] : rects_)
        if (child->get_visible())
            allocate(*child, rect);
}

void ControlLayer::allocate(Gtk::Widget &child, const Rect &rect) {
    // GTK expects the preferred size to be asked before a child is allocated.
    int min_w = 0, nat_w = 0, min_h = 0, nat_h = 0;
    child.get_preferred_width(min_w, nat_w);
    child.get_preferred_height(min_h, nat_h);
    // Children are placed relative to the window they draw in: the layer's own, where it has one,
    // else its parent's, where the layer starts at its allocation.
    const Gtk::Allocation layer = get_has_window() ? Gtk::Allocation(0, 0, 0, 0) : get_allocation();
    child.size_allocate(Gtk::Allocation(layer.get_x() + rect.left, layer.get_y() + rect.top, std::max(rect.width, 1),
                                        std::max(rect.height, 1)));
}

} // namespace tv::ui::gtk
