#pragma once
// What assistive technologies (screen readers, over AT-SPI) learn about the controls: each
// control's role and name, taken from its definition, and a press action on the labels that act
// on a press. Painted labels would otherwise be nameless drawing areas and the edit boxes
// nameless text fields.
#include "ui/control_kinds.h"
#include "ui/definitions.h"

#include <functional>
#include <string_view>

namespace Gtk {
class Widget;
}

namespace tv::ui::gtk {

struct Control;
class LabelWidget;

// Gives a widget of a newly built control the accessible role of its kind (where GTK's own is
// not already right) and `name` (when not empty). Call it before the control's widgets are put
// into a window.
void describe_widget(Gtk::Widget &widget, AccessibleRole role, std::string_view name);

// Gives a newly built label its accessible (with the press action), role, name and description.
void describe_label(const Control &control, LabelWidget &label);

// A label's caption changed: its accessible name follows (the clock every second).
void update_label_name(const Control &control, LabelWidget &label);

// Whether a label of the window acts on a press of its own (a handler is bound to it, and the
// press does not drag the window instead): such labels get a press action.
bool label_takes_press(const WindowDef &window, const ControlDef &control);

// Exposes a "click" action on a label's widget that runs `press` from the main loop, after the
// request of the assistive technology has been answered. The action goes with the widget.
void expose_press_action(Gtk::Widget &label, std::function<void()> press);

} // namespace tv::ui::gtk
