// PortalWindow: the controls' events routed to their handlers, presses that drag the window, close
// requests, and what the user or the window manager changes on screen, reported through the
// model's write-back entry points.
#include "ui/gtk/portal_window.h"

#include "core/gbk_convert.h"
#include "ui/gtk/held_input.h"

namespace tv::ui::gtk {
namespace {

bool is_left_press(const GdkEventButton *event) {
    return event->type == GDK_BUTTON_PRESS && event->button == 1;
}

// The window state after the window system reports a change; changes of other flags (the focus,
// keep-above) leave it as it was.
int state_after(const GdkEventWindowState &event, int state) {
    const auto now = event.new_window_state;
    if (now & GDK_WINDOW_STATE_ICONIFIED)
        return kMinimised;
    if (now & GDK_WINDOW_STATE_MAXIMIZED)
        return kMaximised;
    if (event.changed_mask & (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED))
        return kNormal;
    return state;
}

} // namespace

void PortalWindow::fire(const Control &control, EventKind kind) {
    if (!retired_)
        router_.fire(def_.id, control.def->name, kind);
}

// What the user changes in a control goes to the model's write-back entry points: the text typed
// in an edit box, the date typed or stepped in the date box. What apply() puts there is the
// model's already.
void PortalWindow::text_typed(const Control &control, std::string_view utf8_text) {
    if (!retired_ && !applying_)
        model_.text_typed(def_.id, control.def->name, gbk_from_utf8(utf8_text));
}

void PortalWindow::date_picked(const Control &control, const DateTime &value) {
    if (!retired_ && !applying_)
        model_.date_picked(def_.id, control.def->name, value);
}

// Presses on buttons, edit boxes and the date box raise the event and then go on to the widget.
bool PortalWindow::widget_press(GdkEventButton *event, const Control &control) {
    if (is_left_press(event))
        router_.fire(def_.id, control.def->name, EventKind::LeftButtonDown);
    return false;
}

bool PortalWindow::painted_press(GdkEventButton *event, const Control &control) {
    if (!is_left_press(event))
        return event->button == 1;
    if (def_.drag_anywhere && drags_window(control.def->kind)) {
        // A press held during a read and released there too: the drag it began is long over.
        if (replayed_press_already_released(event))
            return true;
        begin_move_drag(static_cast<int>(event->button), static_cast<int>(event->x_root),
                        static_cast<int>(event->y_root), event->time);
        return true;
    }
    router_.fire(def_.id, control.def->name, EventKind::LeftButtonDown);
    return true;
}

bool PortalWindow::on_button_press_event(GdkEventButton *event) {
    // Only presses on the window's own background; presses a control did not take are ignored.
    if (event->window == get_window()->gobj() && is_left_press(event) && def_.drag_anywhere) {
        if (replayed_press_already_released(event))
            return true;
        begin_move_drag(static_cast<int>(event->button), static_cast<int>(event->x_root),
                        static_cast<int>(event->y_root), event->time);
        return true;
    }
    return Gtk::Window::on_button_press_event(event);
}

bool PortalWindow::on_delete_event(GdkEventAny *) {
    ask_to_close();
    return true; // the window goes when the request is carried out
}

void PortalWindow::ask_to_close() {
    if (retired_)
        return;
    router_.request_destroy(def_.id);
    router_.flush_destructions();
}

// The window manager minimised, maximised or restored the window (at the user's request or ours).
bool PortalWindow::on_window_state_event(GdkEventWindowState *event) {
    if (!retired_)
        model_.window_state_changed(def_.id, state_after(*event, record_.values.state));
    return Gtk::Window::on_window_state_event(event);
}

bool PortalWindow::on_configure_event(GdkEventConfigure *event) {
    // The user dragged the window, or the window manager placed it. Only a window on screen can
    // have been moved so: GTK reports the position it was created at for one that is hidden.
    if (!retired_ && get_mapped()) {
        int x = 0, y = 0;
        get_position(x, y);
        placed_.left = x;
        placed_.top = y;
        model_.window_moved(def_.id, Point{x, y});
    }
    return Gtk::Window::on_configure_event(event);
}

} // namespace tv::ui::gtk
