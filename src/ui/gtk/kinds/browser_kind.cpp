// The browser: a web view (widgets/browser_view.h) that loads the model's address, on a white
// page while it has drawn nothing.
#include "ui/gtk/accessibility.h"
#include "ui/gtk/control.h"
#include "ui/gtk/control_factory.h"
#include "ui/gtk/kinds/kinds.h"
#include "ui/gtk/widgets/browser_view.h"

#include "core/gbk_convert.h"

#include <gtkmm/eventbox.h>

namespace tv::ui::gtk {
namespace {

class BrowserKind final : public KindView {
public:
    void build(Control &control, const ControlResources &, ControlHost &) override {
        browser_ = std::make_unique<BrowserView>(control.def->browser_text_size, control.def->browser_silent);
        put_in_slot(control, browser_->widget());
        // An empty browser is a white page: it covers what lies beneath even before it has loaded
        // anything, or where the page has not been drawn yet.
        control.slot->signal_draw().connect(
            [](const Cairo::RefPtr<Cairo::Context> &cr) {
                cr->set_source_rgb(1, 1, 1);
                cr->paint();
                return false;
            },
            false);
    }
    void apply(const Control &control, Property property) override {
        // A browser that has loaded nothing stays empty for an empty address.
        const Text &address = control.values->address;
        if (property == Property::Address && !(address.empty() && browser_->uri().empty()))
            browser_->load(utf8_from_gbk(address));
    }
    void describe(const Control &control) override {
        describe_widget(browser_->widget(), kind_traits(control.def->kind).role, control.def->accessible_name);
    }
    Gtk::Widget *widget() override { return &browser_->widget(); }
    Gtk::Widget *focus_widget() override { return &browser_->widget(); }
    BrowserView *browser() override { return browser_.get(); }

private:
    std::unique_ptr<BrowserView> browser_;
};

} // namespace

std::unique_ptr<KindView> make_browser_view() {
    return std::make_unique<BrowserKind>();
}

} // namespace tv::ui::gtk
