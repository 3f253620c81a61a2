// PortalWindow: the keyboard focus, Tab and the keys that move it, and Esc.
#include "ui/gtk/portal_window.h"

#include "ui/control_kinds.h"
#include "ui/gtk/widgets/browser_view.h"

#include <algorithm>
#include <gdk/gdkkeysyms.h>
#include <gtkmm/eventbox.h>
#include <optional>

namespace tv::ui::gtk {
namespace {

bool takes_focus(ControlKind kind) {
    return kind_traits(kind).takes_focus;
}

bool moves_focus(guint keyval) {
    switch (keyval) {
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab:
    case GDK_KEY_Up:
    case GDK_KEY_Down:
    case GDK_KEY_Left:
    case GDK_KEY_Right:
    case GDK_KEY_KP_Up:
    case GDK_KEY_KP_Down:
    case GDK_KEY_KP_Left:
    case GDK_KEY_KP_Right:
        return true;
    default:
        return false;
    }
}

// Tab moves forward, Shift+Tab (ISO_Left_Tab) backward; with Ctrl or Alt it is not a focus move.
std::optional<bool> tab_direction(const GdkEventKey *event) {
    if (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK))
        return std::nullopt;
    switch (event->keyval) {
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
        return (event->state & GDK_SHIFT_MASK) == 0;
    case GDK_KEY_ISO_Left_Tab:
        return false;
    default:
        return std::nullopt;
    }
}

} // namespace

// Tab and the arrow keys move the focus through every shown control that takes it, seen or not
// (the tools panel beneath the browser included), so those controls get their widgets first.
void PortalWindow::build_focus_chain() {
    for (std::size_t level = 0; level < bottom_to_top_.size(); ++level) {
        const Control &c = *bottom_to_top_[level];
        if (c.placed == nullptr && c.values->visible && takes_focus(c.def->kind))
            build_look(level);
    }
}

// The keyboard focus starts on the first control of the definition that takes it, as the tab
// order goes, rather than wherever GTK's own focus chain would put it.
void PortalWindow::focus_first_control() {
    for (const ControlDef &def : def_.controls) {
        Control &c = *controls_.find(def.name)->second;
        if (!c.values->visible || !takes_focus(def.kind))
            continue;
        build_now(c);
        if (Gtk::Widget *target = focus_widget(c))
            set_focus(*target);
        return;
    }
}

bool PortalWindow::on_key_press_event(GdkEventKey *event) {
    if (moves_focus(event->keyval))
        build_focus_chain();
    // Tab goes through the controls in the definition's order. A browser showing a page takes it
    // first, to move through the page's links; it hands the focus on (to on_focus) when the page
    // has nothing more to focus. One that has loaded nothing has no page to ask.
    if (const auto forward = tab_direction(event)) {
        const Control *focused = focused_control();
        const BrowserView *browser = focused == nullptr ? nullptr : browser_of(*focused);
        const bool page_has_focus = browser != nullptr && !browser->uri().empty();
        if (event->time != 0 && event->time == tab_offered_to_page_) {
            // The browser gives back the Tab its page did not use. If the page already handed
            // the focus on (to on_focus), this key has done its work.
            tab_offered_to_page_ = 0;
            return page_has_focus ? move_tab_focus(*forward) : true;
        }
        if (!page_has_focus)
            return move_tab_focus(*forward);
        tab_offered_to_page_ = event->time;
    }
    const bool closing_key = event->keyval == GDK_KEY_Escape && def_.esc_closes;
    // The focused control sees the key first. A browser with a page takes every key and hands
    // back those the page does not use; one that has loaded nothing has no page to ask.
    if (!(closing_key && focus_is_empty_browser()) && Gtk::Window::on_key_press_event(event))
        return true;
    if (closing_key) {
        ask_to_close();
        return true;
    }
    return false;
}

bool PortalWindow::on_focus(Gtk::DirectionType direction) {
    if (direction == Gtk::DIR_TAB_FORWARD || direction == Gtk::DIR_TAB_BACKWARD)
        return move_tab_focus(direction == Gtk::DIR_TAB_FORWARD);
    return Gtk::Window::on_focus(direction);
}

std::vector<Control *> PortalWindow::tab_order() {
    build_focus_chain();
    std::vector<Control *> order;
    for (const ControlDef &def : def_.controls) {
        Control &c = control(def.name);
        if (takes_focus(def.kind) && c.values->visible && focus_widget(c) != nullptr)
            order.push_back(&c);
    }
    return order;
}

Control *PortalWindow::focused_control() {
    Gtk::Widget *focus = get_focus();
    if (focus == nullptr)
        return nullptr;
    for (Control *c : bottom_to_top_)
        if (c->placed != nullptr && (focus == c->placed || focus->is_ancestor(*c->placed)))
            return c;
    return nullptr;
}

bool PortalWindow::move_tab_focus(bool forward) {
    const std::vector<Control *> order = tab_order();
    if (order.empty())
        return false;
    const auto now = std::find(order.begin(), order.end(), focused_control());
    std::size_t next = forward ? 0 : order.size() - 1;
    if (now != order.end()) {
        const auto at = static_cast<std::size_t>(now - order.begin());
        next = (at + (forward ? 1 : order.size() - 1)) % order.size();
    }
    focus_widget(*order[next])->grab_focus();
    return true;
}

bool PortalWindow::focus_is_empty_browser() {
    const Gtk::Widget *focus = get_focus();
    for (const auto &[name, c] : controls_)
        if (BrowserView *browser = browser_of(*c); browser != nullptr && focus == &browser->widget())
            return browser->uri().empty();
    return false;
}

} // namespace tv::ui::gtk
