#pragma once
// Builds the widgets of a control from its definition.
#include "ui/gtk/control.h"
#include "ui/gtk/pointers.h"

#include <filesystem>
#include <functional>
#include <pangomm/fontdescription.h>

namespace tv::ui::gtk {

struct ControlResources {
    std::filesystem::path assets_dir;
    PointerCache &pointers;
    Pango::FontDescription default_font;
};

// The control for its values in the model; no widgets yet. Timers get on_tick as their tick and
// start at the period in the values.
std::unique_ptr<Control> build_control(const ControlDef &def, ControlValues &values, std::function<void()> on_tick);

// Whether the kind has a look: widgets in a slot of the window's layer (all but timers, tips and
// the menu styler).
bool has_look(ControlKind kind);

// Creates the widgets of a control that has a look, not yet placed in a window, from the
// control's current values (caption, visibility, date, tip, address), so that values set before
// the widgets existed show as if they had been set on them.
void build_widgets(Control &control, const ControlResources &resources);

// A caption wider than its button breaks into lines rather than being cut off. One that fits on
// a line is left unwrapped: GTK measures a wrapping label several times over, most of the cost of
// laying out a column of buttons. Call again when the caption changes.
void fit_caption(Gtk::Button &button, int width);

// Whether presses on the control can drag a drag-anywhere window: labels and picture boxes.
bool drags_window(ControlKind kind);

} // namespace tv::ui::gtk
