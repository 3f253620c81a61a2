// The date box: a date field with up and down arrows (widgets/date_box.h); a date the user types
// or steps goes to the model (UiModel::date_picked).
#include "ui/gtk/accessibility.h"
#include "ui/gtk/control.h"
#include "ui/gtk/control_factory.h"
#include "ui/gtk/kinds/kinds.h"
#include "ui/gtk/widgets/date_box.h"

namespace tv::ui::gtk {
namespace {

// Holds the DateBox it builds; the box is GTK-managed, so its container owns it.
class DateBoxKind final : public KindView {
public:
    void build(Control &control, const ControlResources &resources, ControlHost &host) override {
        box_ = Gtk::manage(new DateBox);
        put_in_slot(control, *box_);
        style_as_control(box_->field(), control.def->frame);
        add_control_sheet(box_->field(), *control.def, resources.problems);
        // Connected to run before the field's own handler; widget_press returns false, so the
        // field still gets the press after the host has seen it.
        box_->field().signal_button_press_event().connect(
            [&host, &control](GdkEventButton *event) { return host.widget_press(event, control); }, false);
        // Every value the box reports goes to the model; the host ignores it while the window is
        // applying the model's values.
        box_->on_value_changed([&host, &control](const DateTime &value) { host.date_picked(control, value); });
    }
    void apply(const Control &control, Property property) override {
        if (property == Property::Date)
            box_->set_value_of_date(control.values->date);
    }
    // The box and its field both get the control's role and name, so a screen reader finds it from
    // either widget; the arrows get no role, only names of their own.
    void describe(const Control &control) override {
        const AccessibleRole role = kind_traits(control.def->kind).role;
        const std::string_view name = control.def->accessible_name;
        describe_widget(*box_, role, name);
        describe_widget(box_->field(), role, name);
        describe_widget(box_->up_button(), AccessibleRole::None, "后一天");
        describe_widget(box_->down_button(), AccessibleRole::None, "前一天");
    }
    Gtk::Widget *widget() override { return box_; }
    // The keyboard focus goes to the field, not to the box around it.
    Gtk::Widget *focus_widget() override { return &box_->field(); }

private:
    DateBox *box_ = nullptr;
};

} // namespace

std::unique_ptr<KindView> make_date_box_view() {
    return std::make_unique<DateBoxKind>();
}

} // namespace tv::ui::gtk
