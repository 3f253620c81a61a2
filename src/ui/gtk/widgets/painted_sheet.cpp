/*
 * Gives windowless child controls one shared GDK window, whose drawing and input shape is cut to
 * the rectangles of the children that are shown. reshape recomputes that shape on realize and
 * whenever a placed child is shown, hidden or reallocated. child_at resolves a point to the
 * topmost shown child, and presses and pointer moves go through it: presses to the press callback,
 * moves to the cursor. window_takes_input_at asks the same question of any GdkWindow.
 */
#include "ui/gtk/widgets/painted_sheet.h"

#include <cairomm/region.h>
#include <gdkmm/window.h>

namespace tv::ui::gtk {

PaintedSheet::PaintedSheet(std::function<bool(Gtk::Widget &, GdkEventButton *)> press) : press_(std::move(press)) {
    // The sheet makes its own window in on_realize rather than drawing into its parent's.
    set_has_window(true);
}

void PaintedSheet::place(Gtk::Widget &child, const Rect &rect, int level, Glib::RefPtr<Gdk::Cursor> cursor) {
    if (cursor)
        cursors_[&child] = std::move(cursor);
    child.signal_show().connect([this] { reshape(); });
    child.signal_hide().connect([this] { reshape(); });
    child.signal_size_allocate().connect([this](Gtk::Allocation &) { reshape(); });
    ControlLayer::place(child, rect, level);
    reshape();
}

Gtk::Widget *PaintedSheet::child_at(int x, int y) const {
    const std::vector<Gtk::Widget *> &children = bottom_to_top();
    // The walk runs from the end of bottom_to_top, so where rectangles overlap the highest child
    // wins.
    for (std::size_t i = children.size(); i-- > 0;) {
        Gtk::Widget *child = children[i];
        if (!child->get_visible())
            continue;
        const Rect &r = rect_of(*child);
        // Width and height count as at least 1, the same as in reshape, so a zero-sized child
        // still has a one-pixel hit area at its corner.
        if (x >= r.left && y >= r.top && x < r.left + std::max(r.width, 1) && y < r.top + std::max(r.height, 1))
            return child;
    }
    return nullptr;
}

void PaintedSheet::on_realize() {
    set_realized();
    const Gtk::Allocation allocation = get_allocation();
    GdkWindowAttr attributes{};
    attributes.window_type = GDK_WINDOW_CHILD;
    attributes.wclass = GDK_INPUT_OUTPUT;
    attributes.x = allocation.get_x();
    attributes.y = allocation.get_y();
    attributes.width = allocation.get_width();
    attributes.height = allocation.get_height();
    attributes.visual = gtk_widget_get_visual(GTK_WIDGET(gobj()));
    // Motion and enter events are needed for point_at's cursor, presses for press_.
    attributes.event_mask =
        static_cast<int>(get_events() | Gdk::EXPOSURE_MASK | Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK |
                         Gdk::POINTER_MOTION_MASK | Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK);
    auto window = Gdk::Window::create(get_parent_window(), &attributes, GDK_WA_X | GDK_WA_Y | GDK_WA_VISUAL);
    set_window(window);
    register_window(window);
    reshape();
}

void PaintedSheet::on_size_allocate(Gtk::Allocation &allocation) {
    // Before realize there is no window; on_realize then sizes it from the allocation.
    if (get_realized())
        get_window()->move_resize(allocation.get_x(), allocation.get_y(), allocation.get_width(),
                                  allocation.get_height());
    ControlLayer::on_size_allocate(allocation);
}

void PaintedSheet::reshape() {
    // There is no window to shape yet; on_realize calls this again once it exists.
    if (!get_realized())
        return;
    auto shown = Cairo::Region::create();
    for (Gtk::Widget *child : bottom_to_top()) {
        if (!child->get_visible())
            continue;
        const Rect &r = rect_of(*child);
        shown->do_union(Cairo::RectangleInt{r.left, r.top, std::max(r.width, 1), std::max(r.height, 1)});
    }
    // The same region sets the drawing and input shapes, so outside every shown child the sheet
    // neither paints nor takes input, and what lies beneath does.
    get_window()->shape_combine_region(shown, 0, 0);
    get_window()->input_shape_combine_region(shown, 0, 0);
}

bool PaintedSheet::on_button_press_event(GdkEventButton *event) {
    Gtk::Widget *child = child_at(static_cast<int>(event->x), static_cast<int>(event->y));
    // The press stays unhandled, and so propagates, when no child is there or there is no
    // callback.
    return child != nullptr && press_ && press_(*child, event);
}

void PaintedSheet::point_at(double x, double y) {
    Gtk::Widget *child = child_at(static_cast<int>(x), static_cast<int>(y));
    // The cursor changes only when the child under the pointer changes. A child without an entry
    // in cursors_, and empty space, get the default arrow.
    if (child == pointed_)
        return;
    pointed_ = child;
    const auto cursor = cursors_.find(child);
    get_window()->set_cursor(cursor == cursors_.end() ? Glib::RefPtr<Gdk::Cursor>() : cursor->second);
}

bool PaintedSheet::on_motion_notify_event(GdkEventMotion *event) {
    point_at(event->x, event->y);
    return false;
}

bool PaintedSheet::on_enter_notify_event(GdkEventCrossing *event) {
    point_at(event->x, event->y);
    return false;
}

bool window_takes_input_at(GdkWindow *window, int x, int y) {
    gpointer owner = nullptr;
    gdk_window_get_user_data(window, &owner);
    // A window with no widget behind it takes input anywhere it lies.
    if (owner == nullptr || !GTK_IS_WIDGET(owner))
        return true;
    const auto *sheet = dynamic_cast<const PaintedSheet *>(Glib::wrap(static_cast<GtkWidget *>(owner)));
    // A widget that is not a sheet takes input anywhere; a sheet only over a shown child.
    return sheet == nullptr || sheet->child_at(x, y) != nullptr;
}

} // namespace tv::ui::gtk
