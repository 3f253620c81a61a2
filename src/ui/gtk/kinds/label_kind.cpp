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

LabelLook label_look(const ControlDef &def, const ControlResources &resources) {
    LabelLook look;
    look.transparent = def.kind == ControlKind::TransparentLabel;
    look.frame = def.frame;
    look.effect = def.effect;
    look.text_color = def.text_color.value_or(Color{0, 0, 0});
    look.back_color = def.back_color;
    look.gradient = def.gradient;
    if (!def.picture.empty() && !look.transparent) {
        look.picture = load_jpeg(resources.assets_dir / def.picture);
        if (!look.picture)
            resources.problems.cannot_load("the picture", resources.assets_dir / def.picture);
    }
    look.h_align = def.h_align;
    look.v_align = def.v_align;
    look.word_wrap = def.word_wrap;
    look.font = font_description(def.font, resources.default_font);
    return look;
}

class LabelKind final : public KindView {
public:
    void build(Control &control, const ControlResources &resources, ControlHost &host) override {
        label_ = Gtk::manage(new LabelWidget(label_look(*control.def, resources)));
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
