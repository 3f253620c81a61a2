#include "ui/gtk/widgets/popup_menu.h"

#include <glib.h>
#include <gtk/gtk.h>
#include <gtkmm/label.h>
#include <gtkmm/menuitem.h>

namespace tv::ui::gtk {
namespace {

// Fills the menu with one item per caption, left-aligned; choosing one stores its caption.
void add_items(Gtk::Menu &menu, const std::vector<std::string> &captions, std::optional<std::string> &chosen) {
    for (const std::string &caption : captions) {
        auto *item = Gtk::manage(new Gtk::MenuItem(caption, false));
        if (auto *label = dynamic_cast<Gtk::Label *>(item->get_child()))
            label->set_xalign(0.0f);
        item->signal_activate().connect([&chosen, caption] { chosen = caption; });
        menu.append(*item);
    }
    menu.show_all();
}

// The window the popup is placed against and that window's screen origin: the owner while it is
// on screen (the menu is then attached to it), else the root window.
struct Anchor {
    Glib::RefPtr<Gdk::Window> window;
    int origin_x = 0, origin_y = 0;
};

Anchor anchor_for(Gtk::Menu &menu, Gtk::Window *owner) {
    Anchor anchor;
    if (owner != nullptr && owner->get_realized() && owner->get_visible()) {
        anchor.window = owner->get_window();
        anchor.window->get_origin(anchor.origin_x, anchor.origin_y);
        menu.attach_to_widget(*owner);
    } else {
        anchor.window = Gdk::Screen::get_default()->get_root_window();
    }
    return anchor;
}

// The event whose pointer the popup grabs: the input event being handled, or, for a popup opened
// outside any (a timer, a test), a press of the default pointer. Free it with gdk_event_free.
GdkEvent *grab_trigger(const Anchor &anchor) {
    if (GdkEvent *current = gtk_get_current_event())
        return current;
    GdkEvent *trigger = gdk_event_new(GDK_BUTTON_PRESS);
    trigger->button.window = GDK_WINDOW(g_object_ref(anchor.window->gobj()));
    trigger->button.time = GDK_CURRENT_TIME;
    trigger->button.button = 1;
    gdk_event_set_device(trigger, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    return trigger;
}

// Shows the menu with its top-left corner at the screen point; false when it could not be shown
// (no pointer grab).
bool show_at(Gtk::Menu &menu, const Anchor &anchor, Point at) {
    GdkEvent *trigger = grab_trigger(anchor);
    menu.popup_at_rect(anchor.window, Gdk::Rectangle(at.x - anchor.origin_x, at.y - anchor.origin_y, 1, 1),
                       Gdk::GRAVITY_NORTH_WEST, Gdk::GRAVITY_NORTH_WEST, trigger);
    gdk_event_free(trigger);
    return menu.get_visible();
}

// Runs the main loop until the menu is gone. An item's activation comes with the menu's
// deactivation, in the same event.
void track_until_gone(Gtk::Menu &menu) {
    bool done = false;
    sigc::connection deactivated = menu.signal_deactivate().connect([&done] { done = true; });
    sigc::connection hidden = menu.signal_hide().connect([&done] { done = true; });
    while (!done)
        g_main_context_iteration(nullptr, TRUE);
    deactivated.disconnect();
    hidden.disconnect();
}

} // namespace

std::optional<std::string> run_popup_menu(const std::vector<std::string> &captions, Gtk::Window *owner, Point at,
                                          std::string_view css_class,
                                          const std::function<void(Gtk::Menu *)> &on_shown) {
    Gtk::Menu menu;
    if (!css_class.empty())
        menu.get_style_context()->add_class(std::string(css_class));
    std::optional<std::string> chosen;
    add_items(menu, captions, chosen);
    if (!show_at(menu, anchor_for(menu, owner), at))
        return std::nullopt;
    if (on_shown)
        on_shown(&menu);
    track_until_gone(menu);
    if (on_shown)
        on_shown(nullptr);
    if (menu.get_attach_widget() != nullptr)
        menu.detach();
    return chosen;
}

} // namespace tv::ui::gtk
