#pragma once
// One control of an open window as GTK shows it: its widget (if it has a look and has been
// built) and its timer. Its values are the model's (ui/model/ui_model.h).
#include "ui/definitions.h"
#include "ui/gtk/widgets/browser_view.h"
#include "ui/gtk/widgets/control_timer.h"
#include "ui/model/ui_model.h"

#include <memory>
#include <variant>

namespace Gtk {
class Button;
class Entry;
class EventBox;
class Widget;
} // namespace Gtk

namespace tv::ui::gtk {

class DateBox;
class LabelWidget;
class PictureBox;

// The kind's widget, inside the control's slot: none until the control is built (and never for
// the kinds without a look), else exactly one of the six widget kinds.
using ControlWidget = std::variant<std::monostate, LabelWidget *, Gtk::Button *, Gtk::Entry *, DateBox *, PictureBox *,
                                   std::unique_ptr<BrowserView>>;

// Calls the lambda that takes the alternative held: std::visit(Overloaded{...}, widget).
template <typename... Visitors> struct Overloaded : Visitors... { using Visitors::operator()...; };
template <typename... Visitors> Overloaded(Visitors...) -> Overloaded<Visitors...>;

struct Control {
    const ControlDef *def = nullptr;
    // The values in the model; they live as long as the window is open.
    const ControlValues *values = nullptr;
    // The box that places, stacks, shows and hides the control's widget. The window's layer
    // owns it; null for components without a look (timers, tips, menu styler), and for a
    // control whose widgets are not built yet because it has not been seen: until then the
    // values are all there is of it.
    Gtk::EventBox *slot = nullptr;
    ControlWidget widget;
    std::unique_ptr<ControlTimer> timer;
};

// The widget of the given kind, or null when the control holds another (or none yet).
template <typename W> W *widget_as(const Control &control) {
    const auto *held = std::get_if<W *>(&control.widget);
    return held == nullptr ? nullptr : *held;
}

// The browser view of a browser control that has been built, else null.
inline BrowserView *browser_of(const Control &control) {
    const auto *held = std::get_if<std::unique_ptr<BrowserView>>(&control.widget);
    return held == nullptr ? nullptr : held->get();
}

// The widget that stands for the control: the kind's own widget, or the slot while none is
// built; null for controls without a look.
Gtk::Widget *main_widget(Control &control);

// Where the keyboard focus goes when the control takes it (the date box's field); null for kinds
// that do not take it or have no widget yet.
Gtk::Widget *focus_widget(Control &control);

} // namespace tv::ui::gtk
