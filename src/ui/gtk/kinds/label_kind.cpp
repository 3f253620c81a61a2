// The label and the transparent label: painted with the definition's look (widgets/label_painter.h)
// into their window's sheet, named for assistive technologies by the caption drawn; a press drags
// a drag-anywhere window (plain labels) or raises LeftButtonDown, and labels that act on a press
// offer it as an action.
#include "ui/gtk/accessibility.h"
#include "ui/gtk/control.h"
#include "ui/gtk/control_factory.h"
#include "ui/gtk/fonts.h"
#include "ui/gtk/kinds/kinds.h"
#include "ui/gtk/widgets/jpeg_picture.h"
#include "ui/gtk/widgets/label_widget.h"

namespace tv::ui::gtk {
namespace {

// The look's picture, loaded, and its font.
LabelFace label_face(const LabelLook &look, const ControlResources &resources) {
    LabelFace face;
    if (!look.picture.empty()) {
        face.picture = load_jpeg(resources.assets_dir / look.picture);
        if (!face.picture)
            resources.problems.cannot_load("the picture", resources.assets_dir / look.picture);
    }
    face.font = font_description(look.font, resources.default_font);
    return face;
}

class LabelKind final : public KindView {
public:
    void build(Control &control, const ControlResources &resources, ControlHost &host) override {
        const LabelLook look = label_look(*control.def);
        label_ = Gtk::manage(new LabelWidget(look, label_face(look, resources)));
        if (label_takes_press(host.window_def(), *control.def))
            expose_press_action(*label_, [&host, &control] { host.fire(control, EventKind::LeftButtonDown); });
    }
    void apply(const Control &control, Property property) override {
        if (property != Property::Text)
            return;
        label_->set_caption(shown_caption(control));
        update_label_name(control, *label_);
    }
    bool press(GdkEventButton *event, const Control &control, ControlHost &host) override {
        return host.painted_press(event, control);
    }
    void describe(const Control &control) override { describe_label(control, *label_); }
    Gtk::Widget *widget() override { return label_; }

private:
    LabelWidget *label_ = nullptr;
};

} // namespace

std::unique_ptr<KindView> make_label_view() {
    return std::make_unique<LabelKind>();
}

} // namespace tv::ui::gtk
