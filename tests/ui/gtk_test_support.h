#pragma once
// What the tests that open real GTK windows share: letting time pass while messages flow, closing
// what a test left open and the reference model of stacking (toolkit_test_support.h), finding the
// box that places a control.
#include "toolkit_test_support.h"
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

// The event box that places the control in its window (the control itself or one around it);
// nullptr when there is none.
Gtk::EventBox *control_slot(ui::GtkUi &ui, std::string_view window, std::string_view control);

} // namespace tv::test
