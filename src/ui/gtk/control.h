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

struct Control {
    const ControlDef *def = nullptr;
    // The values in the model; they live as long as the window is open.
    const ControlValues *values = nullptr;
    // The box that places, stacks, shows and hides the control's widgets. The window's layer
    // owns it; null for components without a look (timers, tips, menu styler), and for a
    // control whose widgets are not built yet because it has not been seen: until then the
    // values are all there is of it.
    Gtk::EventBox *slot = nullptr;
    // The kind's widgets; null while the slot is.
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
