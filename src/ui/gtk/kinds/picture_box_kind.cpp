// The picture box: a sunken frame around a picture or an animation (widgets/picture_box.h), read
// when first seen and still while a browser covers it; a press drags a drag-anywhere window.
#include "ui/gtk/accessibility.h"
#include "ui/gtk/control.h"
#include "ui/gtk/control_factory.h"
#include "ui/gtk/kinds/kinds.h"
#include "ui/gtk/widgets/picture_box.h"

#include <gtkmm/eventbox.h>

namespace tv::ui::gtk {
namespace {

class PictureBoxKind final : public KindView {
public:
    void build(Control &control, const ControlResources &resources, ControlHost &host) override {
        const ControlDef &def = *control.def;
        const std::filesystem::path picture =
            def.picture.empty() ? std::filesystem::path() : resources.assets_dir / def.picture;
        AssetProblems &problems = resources.problems;
        box_ = Gtk::manage(new PictureBox(picture, def.frame, [&problems, picture](const std::string &why) {
            problems.cannot_load("the picture", picture, why);
        }));
        put_in_slot(control, *box_);
        slot_ = control.slot;
        control.slot->signal_button_press_event().connect(
            [&host, &control](GdkEventButton *event) { return host.painted_press(event, control); }, false);
    }
    void apply(const Control &, Property) override {}
    void describe(const Control &control) override {
        describe_widget(*box_, kind_traits(control.def->kind).role, control.def->accessible_name);
    }
    // The slot stands for the box: it is what shows, hides and takes presses.
    Gtk::Widget *widget() override { return slot_; }
    void set_under_browser(bool covered) override { box_->set_under_browser(covered); }

private:
    PictureBox *box_ = nullptr;
    Gtk::EventBox *slot_ = nullptr;
};

} // namespace

std::unique_ptr<KindView> make_picture_box_view() {
    return std::make_unique<PictureBoxKind>();
}

} // namespace tv::ui::gtk
