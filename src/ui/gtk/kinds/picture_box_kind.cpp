// The picture box: a sunken frame around a picture or an animation (widgets/picture_box.h), read
// when first seen and still while a browser covers it; painted into its window's sheet, a press on
// it drags a drag-anywhere window or raises LeftButtonDown.
#include "ui/gtk/accessibility.h"
#include "ui/gtk/control.h"
#include "ui/gtk/control_factory.h"
#include "ui/gtk/kinds/kinds.h"
#include "ui/gtk/widgets/picture_box.h"

namespace tv::ui::gtk {
namespace {

class PictureBoxKind final : public KindView {
public:
    void build(Control &control, const ControlResources &resources, ControlHost &) override {
        const ControlDef &def = *control.def;
        const std::filesystem::path picture =
            def.picture.empty() ? std::filesystem::path() : resources.assets_dir / def.picture;
        AssetProblems &problems = resources.problems;
        box_ = Gtk::manage(new PictureBox(picture, def.frame, [&problems, picture](const std::string &why) {
            problems.cannot_load("the picture", picture, why);
        }));
    }
    bool press(GdkEventButton *event, const Control &control, ControlHost &host) override {
        return host.painted_press(event, control);
    }
    void apply(const Control &, Property) override {}
    void describe(const Control &control) override {
        describe_widget(*box_, kind_traits(control.def->kind).role, control.def->accessible_name);
    }
    Gtk::Widget *widget() override { return box_; }
    void set_under_browser(bool covered) override { box_->set_under_browser(covered); }

private:
    PictureBox *box_ = nullptr;
};

} // namespace

std::unique_ptr<KindView> make_picture_box_view() {
    return std::make_unique<PictureBoxKind>();
}

} // namespace tv::ui::gtk
