#pragma once
// What the tests that open real GTK windows share: letting time pass while messages flow, closing
// what a test left open and the reference model of stacking (toolkit_test_support.h), finding
// what places a control and the control under the real pointer.
#include "toolkit_test_support.h"
#include "ui/definitions.h"

#include <span>
#include <string>
#include <string_view>

typedef struct _GdkWindow GdkWindow;

namespace Gtk {
class Widget;
}

namespace tv::ui {
class Ui;
class GtkUi;
} // namespace tv::ui

namespace tv::test {

// Lets the toolkit's messages flow for the given time.
void pump_for(ui::GtkUi &ui, int ms);

// What the window places for the control (built now if it was not yet): the box with a window of
// its own around a control that has one, or the widget of a control painted into its window's
// sheet; nullptr for a control without a look.
Gtk::Widget *control_placed(ui::GtkUi &ui, std::string_view window, std::string_view control);

// The window system's window under the real pointer once it is moved to (x, y) of an open
// window, as GDK finds it to deliver a press, and the pointer's place in it.
struct PointedWindow {
    GdkWindow *window = nullptr;
    int x = 0, y = 0;
};
PointedWindow move_pointer_to(ui::GtkUi &ui, std::string_view window, int x, int y);

// The widget placed in a window that takes the input at a point of a pointed window: its box, or
// the painted control its sheet shows there; nullptr for the window's background.
Gtk::Widget *placed_widget_at(const PointedWindow &pointed);

} // namespace tv::test
