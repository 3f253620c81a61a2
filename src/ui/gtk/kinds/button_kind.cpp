// The button: GTK's own, in the control look, named by its caption (GTK's accessible follows the
// caption by itself). A caption wider than the button breaks into lines.
#include "ui/gtk/control.h"
#include "ui/gtk/control_factory.h"
#include "ui/gtk/kinds/kinds.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

namespace tv::ui::gtk {
namespace {

// Room inside a button for its caption: the control style's 1 px padding and 1 px border on either
// side, and 4 px to spare so that a caption near the edge is left to the wrapping layout.
constexpr int kButtonCaptionInset = 8;

// A caption wider than its button breaks into lines rather than being cut off. One that fits on
// a line is left unwrapped: GTK measures a wrapping label several times over, most of the cost of
// laying out a column of buttons. Called again when the caption or the width changes.
void fit_caption(Gtk::Button &button, int width) {
    auto *label = dynamic_cast<Gtk::Label *>(button.get_child());
    if (label == nullptr)
        return;
    label->set_line_wrap(false);
    label->set_max_width_chars(-1);
    int text_width = 0, text_height = 0;
    label->get_layout()->get_pixel_size(text_width, text_height);
    if (text_width <= width - kButtonCaptionInset)
        return;
    label->set_line_wrap(true);
    label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    label->set_justify(Gtk::JUSTIFY_CENTER);
    label->set_max_width_chars(1);
}

class ButtonKind final : public KindView {
public:
    void build(Control &control, const ControlResources &, ControlHost &host) override {
        button_ = Gtk::manage(new Gtk::Button);
        put_in_slot(control, *button_);
        button_->set_use_underline(false);
        style_as_control(*button_, 0);
        button_->signal_clicked().connect([&host, &control] { host.fire(control, EventKind::Clicked); });
        button_->signal_button_press_event().connect(
            [&host, &control](GdkEventButton *event) { return host.widget_press(event, control); }, false);
    }
    void apply(const Control &control, Property property) override {
        if (property == Property::Text)
            button_->set_label(shown_caption(control));
        if (property == Property::Text || property == Property::Size)
            fit_caption(*button_, control.values->width);
    }
    void describe(const Control &) override {}
    Gtk::Widget *widget() override { return button_; }
    Gtk::Widget *focus_widget() override { return button_; }

private:
    Gtk::Button *button_ = nullptr;
};

} // namespace

std::unique_ptr<KindView> make_button_view() {
    return std::make_unique<ButtonKind>();
}

} // namespace tv::ui::gtk
