#include "ui/gtk/control.h"

#include "ui/gtk/widgets/date_box.h"
#include "ui/gtk/widgets/label_widget.h"
#include "ui/gtk/widgets/picture_box.h"

#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>

namespace tv::ui::gtk {

Gtk::Widget *main_widget(Control &control) {
    return std::visit(
        Overloaded{
            [&](std::monostate) -> Gtk::Widget * { return control.slot; },
            [&](PictureBox *) -> Gtk::Widget * { return control.slot; },
            [](const std::unique_ptr<BrowserView> &browser) -> Gtk::Widget * { return &browser->widget(); },
            [](auto *widget) -> Gtk::Widget * { return widget; },
        },
        control.widget);
}

Gtk::Widget *focus_widget(Control &control) {
    return std::visit(
        Overloaded{
            [](Gtk::Button *button) -> Gtk::Widget * { return button; },
            [](Gtk::Entry *entry) -> Gtk::Widget * { return entry; },
            [](DateBox *box) -> Gtk::Widget * { return &box->field(); },
            [](const std::unique_ptr<BrowserView> &browser) -> Gtk::Widget * { return &browser->widget(); },
            [](const auto &) -> Gtk::Widget * { return nullptr; },
        },
        control.widget);
}

} // namespace tv::ui::gtk
