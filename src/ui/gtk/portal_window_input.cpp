// PortalWindow: the controls' events routed to their handlers, presses that drag the window, close
// requests, and what the user or the window manager changes on screen, reported through the
// model's write-back entry points.
#include "ui/gtk/portal_window.h"

#include "core/gbk_convert.h"
#include "ui/gtk/accessibility.h"
#include "ui/gtk/held_input.h"
#include "ui/gtk/widgets/date_box.h"
#include "ui/gtk/widgets/label_widget.h"
#include "ui/gtk/widgets/picture_box.h"

#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>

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

void PortalWindow::connect_events(Control &control) {
    const std::string window_id(def_.id), name(control.def->name);
    const auto fire = [this, window_id, name](EventKind kind) { router_.fire(window_id, name, kind); };
    const auto press = [this, &control](GdkEventButton *event) { return fire_press(event, control); };
    const auto slot_press = [this, &control](GdkEventButton *event) { return on_slot_press(event, control); };
    std::visit(Overloaded{
                   [&](Gtk::Button *button) {
                       button->signal_clicked().connect([fire] { fire(EventKind::Clicked); });
                       button->signal_button_press_event().connect(press, false);
                   },
                   [&](Gtk::Entry *entry) {
                       entry->signal_focus_in_event().connect([fire](GdkEventFocus *) {
                           fire(EventKind::GotFocus);
                           return false;
                       });
                       entry->signal_button_press_event().connect(press, false);
                   },
                   [&](DateBox *box) { box->field().signal_button_press_event().connect(press, false); },
                   [&](LabelWidget *label) {
                       control.slot->signal_button_press_event().connect(slot_press, false);
                       if (label_takes_press(def_, *control.def))
                           expose_press_action(*label, [this, fire] {
                               if (!retired_)
                                   fire(EventKind::LeftButtonDown);
                           });
                   },
                   [&](PictureBox *) { control.slot->signal_button_press_event().connect(slot_press, false); },
                   [](const auto &) {},
               },
               control.widget);
}

// What the user changes in a control goes to the model's write-back entry points: the text typed
// in an edit box, the date typed or stepped in the date box. What apply() puts there is the
// model's already.
void PortalWindow::connect_feedback(Control &control) {
    const std::string window_id(def_.id), name(control.def->name);
    if (auto *entry = widget_as<Gtk::Entry>(control))
        entry->signal_changed().connect([this, entry, window_id, name] {
            if (!retired_ && !applying_)
                model_.text_typed(window_id, name, gbk_from_utf8(entry->get_text().raw()));
        });
    else if (auto *box = widget_as<DateBox>(control))
        box->on_value_changed([this, window_id, name](const DateTime &value) {
            if (!retired_ && !applying_)
                model_.date_picked(window_id, name, value);
        });
}

// Presses on buttons, edit boxes and the date box raise the event and then go on to the widget.
bool PortalWindow::fire_press(GdkEventButton *event, const Control &control) {
    if (is_left_press(event))
        router_.fire(def_.id, control.def->name, EventKind::LeftButtonDown);
    return false;
}

bool PortalWindow::on_slot_press(GdkEventButton *event, const Control &control) {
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
