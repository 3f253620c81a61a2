#pragma once
// One control of an open window as GTK shows it: its kind's view (if it has a look and has been
// built), the slot that places it, and its timer. Its values are the model's (ui/model/ui_model.h).
#include "ui/definitions.h"
#include "ui/gtk/kinds/kind_view.h"
#include "ui/gtk/widgets/control_timer.h"
#include "ui/model/ui_model.h"

#include <memory>
#include <string>

namespace Gtk {
class EventBox;
class Widget;
} // namespace Gtk

namespace tv::ui::gtk {

class ControlLayer;

struct Control {
    const ControlDef *def = nullptr;
    // The values in the model; they live as long as the window is open.
    const ControlValues *values = nullptr;
    // What the window places, stacks, shows, hides, sizes and gives the tip to: the slot of a
    // kind with windows of its own, or the widget of a kind painted into its window's sheet. Its
    // layer owns it; null for components without a look (timers, tips, menu styler), and for a
    // control whose widgets are not built yet because it has not been seen: until then the
    // values are all there is of it.
    Gtk::Widget *placed = nullptr;
    // The box with a window of its own that holds the widgets of a kind that is not painted into
    // its window's sheet (buttons, edit boxes, the date box, the browser); else null.
    Gtk::EventBox *slot = nullptr;
    // Where `placed` lies: the window's layer, or the sheet of the painted controls it is
    // stacked with.
    ControlLayer *layer = nullptr;
    // The kind's widgets; null while `placed` is.
    std::unique_ptr<KindView> view;
    std::unique_ptr<ControlTimer> timer;
};

// The widget that stands for the control: the kind's own widget, or the slot while none is
// built; null for controls without a look.
Gtk::Widget *main_widget(Control &control);

// Where the keyboard focus goes when the control takes it (the date box's field); null for kinds
// that do not take it or have no widget yet.
Gtk::Widget *focus_widget(Control &control);

// The browser view of a browser control that has been built, else null.
BrowserView *browser_of(const Control &control);

// The caption as the control shows it (UTF-8): the definition's own text, as written, until a
// handler sets another, which comes as GBK.
std::string shown_caption(const Control &control);

} // namespace tv::ui::gtk
