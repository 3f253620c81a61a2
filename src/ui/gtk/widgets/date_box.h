#pragma once
// The date box: a date field with an up-down control and no drop-down calendar. It shows the
// date in the long format and keeps the time of day of its value; the up and down arrows (and
// the arrow keys in the field) move the date one day on or back. The value follows the text as
// it is typed: it changes whenever the field holds a valid date, and while the text is not a
// valid date the last valid one stands. Leaving the field or pressing Enter rewrites the text as
// the value's long date, so text that is not a date gives way to the date in force.
#include "core/date_time.h"

#include <functional>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>

namespace tv::ui::gtk {

class DateBox : public Gtk::Box {
public:
    // Empty until its first value is set.
    DateBox();
    DateTime value() const { return value_; }
    void set_value_of_date(const DateTime &value);
    // Moves the date by whole days, within 1 January 100 .. 31 December 9999.
    void step_days(int days);
    // Called with the value whenever it is set, stepped or typed.
    void on_value_changed(std::function<void(const DateTime &)> callback) { on_value_changed_ = std::move(callback); }

    Gtk::Entry &field() { return field_; }
    Gtk::Button &up_button() { return up_; }
    Gtk::Button &down_button() { return down_; }

private:
    void take_value(const DateTime &value);
    void show_value();
    // Takes the field's text as the value when it is a valid date.
    void follow_typed_text();
    // Takes the text if valid, then shows the value in its long format.
    void take_typed_text();

    Gtk::Entry field_;
    Gtk::Box arrows_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Button up_, down_;
    DateTime value_;
    std::function<void(const DateTime &)> on_value_changed_;
};

} // namespace tv::ui::gtk
