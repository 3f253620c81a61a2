#include "ui/gtk/accessibility.h"

#include "core/gbk_convert.h"
#include "ui/control_kinds.h"
#include "ui/gtk/control.h"
#include "ui/gtk/control_factory.h"
#include "ui/gtk/widgets/label_widget.h"

#include <algorithm>
#include <cstring>
#include <gtk/gtk-a11y.h>
#include <string>

// The accessible of a painted label: GTK's widget accessible plus the AtkAction interface, whose
// single "click" action exists only while the widget carries a press callback.
extern "C" {
struct TvLabelAccessible {
    GtkWidgetAccessible parent;
};
struct TvLabelAccessibleClass {
    GtkWidgetAccessibleClass parent_class;
};
}

namespace {

// The press callback rides on the widget under this key, freed with the widget.
constexpr const char *kPressKey = "tv-accessible-press";
constexpr const char *kClickAction = "click";

using Press = std::function<void()>;

Press *press_of(GtkWidget *widget) {
    return widget == nullptr ? nullptr : static_cast<Press *>(g_object_get_data(G_OBJECT(widget), kPressKey));
}

GtkWidget *widget_of(AtkAction *action) {
    return gtk_accessible_get_widget(GTK_ACCESSIBLE(action));
}

gboolean run_press(gpointer data) {
    if (Press *press = press_of(GTK_WIDGET(data)))
        (*press)();
    return G_SOURCE_REMOVE;
}

// The press runs from the main loop: a handler may open a popup menu with a loop of its own,
// and the assistive technology waits for the answer to its request meanwhile.
gboolean do_action(AtkAction *action, gint index) {
    GtkWidget *widget = widget_of(action);
    if (index != 0 || press_of(widget) == nullptr || !gtk_widget_is_sensitive(widget) || !gtk_widget_get_mapped(widget))
        return FALSE;
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, run_press, g_object_ref(widget), g_object_unref);
    return TRUE;
}

gint n_actions(AtkAction *action) {
    return press_of(widget_of(action)) != nullptr ? 1 : 0;
}

const gchar *action_name(AtkAction *action, gint index) {
    return index == 0 && n_actions(action) == 1 ? kClickAction : nullptr;
}

void action_interface_init(AtkActionIface *iface) {
    iface->do_action = do_action;
    iface->get_n_actions = n_actions;
    iface->get_name = action_name;
}

} // namespace

G_DEFINE_TYPE_WITH_CODE(TvLabelAccessible, tv_label_accessible, GTK_TYPE_WIDGET_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, action_interface_init))

static void tv_label_accessible_class_init(TvLabelAccessibleClass *) {}
static void tv_label_accessible_init(TvLabelAccessible *) {}

namespace tv::ui::gtk {
namespace {

AtkObject *accessible_of(Gtk::Widget &widget) {
    return gtk_widget_get_accessible(widget.gobj());
}

void set_name(AtkObject *accessible, const std::string &name) {
    // Setting a name announces a change: only when it is a change.
    if (accessible->name == nullptr || std::strcmp(accessible->name, name.c_str()) != 0)
        atk_object_set_name(accessible, name.c_str());
}

void describe(Gtk::Widget &widget, AtkRole role, std::string_view name) {
    AtkObject *accessible = accessible_of(widget);
    if (role != ATK_ROLE_INVALID)
        atk_object_set_role(accessible, role);
    if (!name.empty())
        set_name(accessible, std::string(name));
}

// Labels are instances of their own type (see LabelWidget), whose accessible gets the action
// interface. Set once, before the first label's accessible exists.
void give_labels_their_accessible(LabelWidget &label) {
    static const bool done = [type = G_OBJECT_TYPE(label.gobj())] {
        if (type != GTK_TYPE_DRAWING_AREA)
            gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(g_type_class_peek(type)),
                                                 tv_label_accessible_get_type());
        return true;
    }();
    (void)done;
}

// A label is known by its (drawn) caption; the definition's name stands in for an empty caption and
// otherwise tells what the caption is (the clock's name is the time, its description "clock").
void name_label(const Control &control, LabelWidget &label) {
    AtkObject *accessible = accessible_of(label);
    // As much of the caption as is drawn: a hostile notice of megabytes is not copied again.
    const std::string caption(laid_out_part(utf8_from_gbk(control.values->text)));
    const std::string fallback(control.def->accessible_name);
    set_name(accessible, caption.empty() ? fallback : caption);
    const std::string description = caption.empty() ? std::string() : fallback;
    const char *current = atk_object_get_description(accessible);
    if (description != (current == nullptr ? "" : current))
        atk_object_set_description(accessible, description.c_str());
}

// The ATK role a kind's widget is given; ATK_ROLE_INVALID keeps the role GTK gives the widget
// itself (a button, a text field, a web document are already what they are).
AtkRole atk_role(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::Label:
        return ATK_ROLE_LABEL; // painted: a drawing area otherwise
    case AccessibleRole::Image:
        return ATK_ROLE_IMAGE;
    case AccessibleRole::None:
    case AccessibleRole::PushButton:
    case AccessibleRole::Text:
    case AccessibleRole::DateField:
    case AccessibleRole::Document:
        break;
    }
    return ATK_ROLE_INVALID;
}

} // namespace

void describe_widget(Gtk::Widget &widget, AccessibleRole role, std::string_view name) {
    describe(widget, atk_role(role), name);
}

void describe_label(const Control &control, LabelWidget &label) {
    give_labels_their_accessible(label);
    atk_object_set_role(accessible_of(label), atk_role(kind_traits(control.def->kind).role));
    name_label(control, label);
}

void update_label_name(const Control &control, LabelWidget &label) {
    name_label(control, label);
}

void expose_press_action(Gtk::Widget &label, std::function<void()> press) {
    g_object_set_data_full(G_OBJECT(label.gobj()), kPressKey, new Press(std::move(press)),
                           [](gpointer data) { delete static_cast<Press *>(data); });
    // A destroyed widget takes no more presses, even from an action already under way.
    g_signal_connect(label.gobj(), "destroy", G_CALLBACK(+[](GtkWidget *widget, gpointer) {
                         g_object_set_data(G_OBJECT(widget), kPressKey, nullptr);
                     }),
                     nullptr);
}

bool label_takes_press(const WindowDef &window, const ControlDef &control) {
    if (kind_traits(control.kind).role != AccessibleRole::Label)
        return false;
    if (window.drag_anywhere && drags_window(control.kind))
        return false; // a press drags the window instead
    return std::ranges::any_of(window.bindings, [&](const Binding &binding) {
        return binding.control == control.name && binding.kind == EventKind::LeftButtonDown;
    });
}

} // namespace tv::ui::gtk
