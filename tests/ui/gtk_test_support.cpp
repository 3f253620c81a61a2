#include "gtk_test_support.h"

#include "ui/gtk/gtk_ui.h"
#include "xvfb_display.h"

#include <chrono>
#include <gtkmm/eventbox.h>

namespace tv::test {

void pump_for(ui::GtkUi &ui, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    pump_until(ui, [&] { return std::chrono::steady_clock::now() >= until; });
}

void close_open_windows(ui::Ui &ui, std::span<const ui::WindowDef *const> catalogue) {
    for (const ui::WindowDef *def : catalogue)
        if (ui.is_open(def->id))
            ui.request_destroy(def->id);
}

Gtk::EventBox *control_slot(ui::GtkUi &ui, std::string_view window, std::string_view control) {
    Gtk::Widget *w = ui.build_widget(window, control);
    while (w != nullptr && dynamic_cast<Gtk::EventBox *>(w) == nullptr)
        w = w->get_parent();
    return dynamic_cast<Gtk::EventBox *>(w);
}

std::string stacked_control_at(const ui::Ui &ui, const ui::WindowDef &def, int x, int y) {
    for (std::string_view name : def.stacking) {
        const ui::ControlDef *c = ui::find_control(def, name);
        if (!ui.visible(def.id, name))
            continue;
        if (x >= c->left && y >= c->top && x < c->left + ui.width(def.id, name) && y < c->top + ui.height(def.id, name))
            return std::string(name);
    }
    return {};
}

} // namespace tv::test
