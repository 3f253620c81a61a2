/*
 * Helpers that reach a control's widgets through its view, giving the slot or null while no view
 * is built.
 */
#include "ui/gtk/control.h"

#include "core/gbk_convert.h"

#include <gtkmm/eventbox.h>

namespace tv::ui::gtk {

Gtk::Widget *main_widget(Control &control) {
    if (control.view)
        return control.view->widget();
    return control.placed;
}

Gtk::Widget *focus_widget(Control &control) {
    return control.view ? control.view->focus_widget() : nullptr;
}

BrowserView *browser_of(const Control &control) {
    return control.view ? control.view->browser() : nullptr;
}

std::string shown_caption(const Control &control) {
    const std::string_view defined = control.def->caption;
    const Text &text = control.values->text;
    // Comparing in GBK picks out an unchanged caption, which is then shown exactly as defined
    // rather than round-tripped.
    return text == gbk_from_utf8(defined) ? std::string(defined) : utf8_from_gbk(text);
}

} // namespace tv::ui::gtk
