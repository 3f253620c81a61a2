#pragma once
// What the tests that open real GTK windows share: letting time pass while messages flow, closing
// what a test left open, finding the box that places a control, and the reference model of which
// control the stacking puts on top at a point.
#include "ui/definitions.h"

#include <span>
#include <string>
#include <string_view>

namespace Gtk {
class EventBox;
}

namespace tv::ui {
class Ui;
class GtkUi;
} // namespace tv::ui

namespace tv::test {

// Lets the toolkit's messages flow for the given time.
void pump_for(ui::GtkUi &ui, int ms);

// Asks every window of the catalogue that is still open to go.
void close_open_windows(ui::Ui &ui, std::span<const ui::WindowDef *const> catalogue);

// The event box that places the control in its window (the control itself or one around it);
// nullptr when there is none.
Gtk::EventBox *control_slot(ui::GtkUi &ui, std::string_view window, std::string_view control);

// The control that the definition's stacking puts on top at a point of the window: the first
// visible one, in stacking order, whose current rectangle holds the point; empty when none does.
std::string stacked_control_at(const ui::Ui &ui, const ui::WindowDef &def, int x, int y);

} // namespace tv::test
