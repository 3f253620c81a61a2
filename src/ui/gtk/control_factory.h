#pragma once
// Builds the widgets of a control from its definition.
#include "ui/gtk/asset_problems.h"
#include "ui/gtk/control.h"
#include "ui/gtk/pointers.h"

#include <filesystem>
#include <functional>
#include <pangomm/fontdescription.h>

namespace tv::ui::gtk {

// What building controls and windows draws on: the assets, the pointers, the default font, and
// where an asset or a sheet that fails to load is told.
struct ControlResources {
    std::filesystem::path assets_dir;
    PointerCache &pointers;
    Pango::FontDescription default_font;
    AssetProblems &problems;
};

// The control for its values in the model; no widgets yet. Timers get on_tick as their tick; they
// start when their period is applied.
std::unique_ptr<Control> build_control(const ControlDef &def, const ControlValues &values,
                                       std::function<void()> on_tick);

// Whether the kind has a look (KindTraits::has_look): widgets in a slot of the window's layer.
bool has_look(ControlKind kind);

// Creates the widgets of a control that has a look, not yet placed in a window, from its
// definition alone (kind, style, font, picture, pointer, accessible role and name). The values
// that change (caption, visibility, size, date, address, tip) are none of the factory's: the
// window applies each of them right after, through the path every later change takes.
void build_widgets(Control &control, const ControlResources &resources);

// A caption wider than its button breaks into lines rather than being cut off. One that fits on
// a line is left unwrapped: GTK measures a wrapping label several times over, most of the cost of
// laying out a column of buttons. Call again when the caption changes.
void fit_caption(Gtk::Button &button, int width);

// Whether presses on the control can drag a drag-anywhere window (KindTraits::drags_window).
bool drags_window(ControlKind kind);

} // namespace tv::ui::gtk
