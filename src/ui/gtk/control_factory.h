#pragma once
// Builds a control from its definition: its timer, and for the kinds with a look the slot that
// places it and its kind's view (kinds/), plus what every such control gets alike.
#include "ui/asset_problems.h"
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

// Creates the kind's widgets of a control that has a look (in a slot with a window, with its
// pointer, unless the kind paints into its window's sheet), not yet placed in a window, from its
// definition alone, connects their input to `host` and describes them to
// assistive technologies. The values that change (caption, visibility, size, date, address, tip)
// are none of the factory's: the window applies each of them right after, through the path
// every later change takes.
void build_widgets(Control &control, const ControlResources &resources, ControlHost &host);

// Whether presses on the control can drag a drag-anywhere window (KindTraits::drags_window).
bool drags_window(ControlKind kind);

// --- for the kinds' classes ---

// Puts a shown widget in the control's slot.
void put_in_slot(Control &control, Gtk::Widget &widget);
// The control look's classes: the screen-wide control look and the frame's.
void style_as_control(Gtk::Widget &widget, int frame);
// The definition's own colours and font, above the screen-wide sheets; a sheet that does not
// parse is told to `problems` and leaves the default look.
void add_control_sheet(Gtk::Widget &widget, const ControlDef &def, AssetProblems &problems);

} // namespace tv::ui::gtk
