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

Gtk::EventBox *control_slot(ui::GtkUi &ui, std::string_view window, std::string_view control) {
    Gtk::Widget *w = ui.build_widget(window, control);
    while (w != nullptr && dynamic_cast<Gtk::EventBox *>(w) == nullptr)
        w = w->get_parent();
    return dynamic_cast<Gtk::EventBox *>(w);
}

} // namespace tv::test
