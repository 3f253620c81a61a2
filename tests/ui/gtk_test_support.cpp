/*
 * Helpers for the GTK window tests: they let messages flow for a set time, climb from a control's
 * widget to what its window places, and move the real pointer to ask GDK which window is under it.
 * The result of move_pointer_to feeds placed_widget_at, which looks inside a painted sheet for the
 * control at that point.
 */
#include "gtk_test_support.h"

#include "ui/gtk/gtk_ui.h"
#include "xvfb_display.h"

#include "ui/gtk/widgets/painted_sheet.h"

#include <chrono>
#include <gdk/gdk.h>

namespace tv::test {

void pump_for(ui::GtkUi &ui, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    pump_until(ui, [&] { return std::chrono::steady_clock::now() >= until; });
}

Gtk::Widget *control_placed(ui::GtkUi &ui, std::string_view window, std::string_view control) {
    Gtk::Widget *w = ui.build_widget(window, control);
    // Climbs until the parent is a ControlLayer. It stops at the topmost widget if no ControlLayer
    // is found, and it passes on nullptr from build_widget.
    while (w != nullptr && w->get_parent() != nullptr &&
           dynamic_cast<ui::gtk::ControlLayer *>(w->get_parent()) == nullptr)
        w = w->get_parent();
    return w;
}

PointedWindow move_pointer_to(ui::GtkUi &ui, std::string_view window, int x, int y) {
    const ui::Rect r = ui.window_rect(window);
    GdkDevice *pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
    // The warp takes screen coordinates, so the window's screen rectangle offsets the
    // window-relative x and y.
    gdk_device_warp(pointer, gdk_screen_get_default(), r.left + x, r.top + y);
    PointedWindow pointed;
    pointed.window = gdk_device_get_window_at_position(pointer, &pointed.x, &pointed.y);
    return pointed;
}

Gtk::Widget *placed_widget_at(const PointedWindow &pointed) {
    gpointer owner = nullptr;
    if (pointed.window != nullptr)
        gdk_window_get_user_data(pointed.window, &owner);
    if (owner == nullptr)
        return nullptr;
    Gtk::Widget *widget = Glib::wrap(static_cast<GtkWidget *>(owner));
    if (auto *sheet = dynamic_cast<ui::gtk::PaintedSheet *>(widget))
        return sheet->child_at(pointed.x, pointed.y);
    return widget;
}

} // namespace tv::test
