/*
 * Builds controls in two steps: build_control makes only the record with its timer, and
 * build_widgets later makes the kind's view once. Painted kinds place the view's own widget. Other
 * kinds are placed in an event box slot, which the view fills and which gets the control's
 * pointer.
 */
#include "ui/gtk/control_factory.h"

#include "ui/control_kinds.h"
#include "ui/gtk/styles.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/eventbox.h>

namespace tv::ui::gtk {
namespace {

// Per-control colours and fonts outrank the screen-wide sheets.
constexpr int kControlStylePriority = GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 10;

Gtk::EventBox *make_slot() {
    auto *slot = Gtk::manage(new Gtk::EventBox);
    slot->set_visible_window(true);
    return slot;
}

// The pointer over a control with a window of its own.
void set_pointer(Control &control, const ControlResources &resources) {
    if (auto cursor = resources.pointers.cursor(control.def->pointer)) {
        // The slot's GdkWindow exists only once it is realized, so the cursor is set then; with no
        // cursor, the default pointer stays.
        control.slot->signal_realize().connect(
            [slot = control.slot, cursor] { slot->get_window()->set_cursor(cursor); });
    }
}

} // namespace

void style_as_control(Gtk::Widget &widget, int frame) {
    auto context = widget.get_style_context();
    context->add_class(std::string(kControlClass));
    context->add_class(frame_class(frame));
}

void add_control_sheet(Gtk::Widget &widget, const ControlDef &def, AssetProblems &problems) {
    auto provider = Gtk::CssProvider::create();
    try {
        provider->load_from_data(control_css(def));
        // The provider is added only when its sheet parses.
        widget.get_style_context()->add_provider(provider, kControlStylePriority);
    } catch (const Glib::Error &e) {
        // An unusable sheet leaves the control in the default look.
        problems.report("the style sheet of control " + std::string(def.name) + " does not parse: " + e.what().raw());
    }
}

void put_in_slot(Control &control, Gtk::Widget &widget) {
    widget.show();
    control.slot->add(widget);
}

bool drags_window(ControlKind kind) {
    return kind_traits(kind).drags_window;
}

std::unique_ptr<Control> build_control(const ControlDef &def, const ControlValues &values,
                                       std::function<void()> on_tick) {
    auto control = std::make_unique<Control>();
    control->def = &def;
    control->values = &values;
    // Only timers get a ControlTimer, which takes on_tick.
    if (def.kind == ControlKind::Timer)
        control->timer = std::make_unique<ControlTimer>(std::move(on_tick), def.timer_on_the_second);
    return control;
}

bool has_look(ControlKind kind) {
    return kind_traits(kind).has_look;
}

void build_widgets(Control &control, const ControlResources &resources, ControlHost &host) {
    // Lookless kinds get no widgets, and a built control keeps its own, so repeat calls do
    // nothing.
    if (!has_look(control.def->kind) || control.placed != nullptr)
        return;
    control.view = make_kind_view(control.def->kind);
    if (paints_into_window(control.def->kind)) {
        // Its sheet shows the pointer over it and takes its presses (PortalWindow).
        control.view->build(control, resources, host);
        control.placed = control.view->widget();
        control.placed->show();
    } else {
        // The slot is made and placed before build, so that build can already fill control.slot.
        control.slot = make_slot();
        control.placed = control.slot;
        control.view->build(control, resources, host);
        set_pointer(control, resources);
    }
    // Accessibility is described last, once the widgets exist.
    control.view->describe(control);
}

} // namespace tv::ui::gtk
