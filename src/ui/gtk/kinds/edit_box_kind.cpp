// The edit box: a one-line text field in the control look and the definition's colours; what the
// user types goes to the model (UiModel::text_typed).
#include "ui/gtk/accessibility.h"
#include "ui/gtk/control.h"
#include "ui/gtk/control_factory.h"
#include "ui/gtk/kinds/kinds.h"

#include <gtkmm/entry.h>

namespace tv::ui::gtk {
namespace {

float x_alignment(HAlign a) {
    return a == HAlign::Center ? 0.5f : a == HAlign::Right ? 1.0f : 0.0f;
}

class EditBoxKind final : public KindView {
public:
    void build(Control &control, const ControlResources &resources, ControlHost &host) override {
        const ControlDef &def = *control.def;
        entry_ = Gtk::manage(new Gtk::Entry);
        put_in_slot(control, *entry_);
        entry_->set_alignment(x_alignment(def.h_align));
        // A one-character width request keeps the entry from asking for more room than a narrow
        // slot gives it.
        entry_->set_width_chars(1);
        style_as_control(*entry_, def.frame);
        add_control_sheet(*entry_, def, resources.problems);
        // Returning false lets GTK's own focus handling go on after GotFocus is raised.
        entry_->signal_focus_in_event().connect([&host, &control](GdkEventFocus *) {
            host.fire(control, EventKind::GotFocus);
            return false;
        });
        // Runs before the entry's own handler; widget_press returns false, so the entry still gets
        // the press.
        entry_->signal_button_press_event().connect(
            [&host, &control](GdkEventButton *event) { return host.widget_press(event, control); }, false);
        // Fires on every change, including the ones set_text makes in apply(); the host drops
        // those because it is applying the model's values at that point.
        entry_->signal_changed().connect(
            [this, &host, &control] { host.text_typed(control, entry_->get_text().raw()); });
    }
    void apply(const Control &control, Property property) override {
        if (property == Property::Text)
            entry_->set_text(shown_caption(control));
    }
    void describe(const Control &control) override {
        describe_widget(*entry_, kind_traits(control.def->kind).role, control.def->accessible_name);
    }
    Gtk::Widget *widget() override { return entry_; }
    Gtk::Widget *focus_widget() override { return entry_; }

private:
    Gtk::Entry *entry_ = nullptr;
};

} // namespace

std::unique_ptr<KindView> make_edit_box_view() {
    return std::make_unique<EditBoxKind>();
}

} // namespace tv::ui::gtk
