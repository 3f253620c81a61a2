/*
 * Keeps one date value in step with an entry and two arrow buttons. Typing, Enter, focus-out, the
 * arrows and the Up and Down keys all go through take_value, which stores the value and calls the
 * listener, and then through show_value, which rewrites the entry only when its text differs.
 * step_days takes any typed text first, so a step starts from the date the user sees.
 */
#include "ui/gtk/widgets/date_box.h"

#include "ui/gtk/widgets/date_text.h"

#include <algorithm>
#include <gdk/gdkkeysyms.h>

namespace tv::ui::gtk {
namespace {

constexpr int kArrowWidth = 16;
// These day numbers bound step_days: 31 December 9999 stepped on by one day clamps back to itself.
const std::int64_t kFirstDay = days_from_civil(100, 1, 1);
const std::int64_t kLastDay = days_from_civil(9999, 12, 31);

} // namespace

DateBox::DateBox() : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL) {
    up_.set_label("\u25B4");
    down_.set_label("\u25BE");
    for (Gtk::Button *arrow : {&up_, &down_}) {
        arrow->set_can_focus(false);
        arrow->set_size_request(kArrowWidth, -1);
        arrow->get_style_context()->add_class("tv-arrow");
        arrows_.pack_start(*arrow, true, true);
    }
    // A width of one character keeps the entry's own size request small, so its width comes from
    // what the box gives it.
    field_.set_width_chars(1);
    pack_start(field_, true, true);
    pack_start(arrows_, false, false);
    show_all_children();

    up_.signal_clicked().connect([this] { step_days(1); });
    down_.signal_clicked().connect([this] { step_days(-1); });
    field_.signal_changed().connect([this] { follow_typed_text(); });
    field_.signal_activate().connect([this] { take_typed_text(); });
    field_.signal_focus_out_event().connect([this](GdkEventFocus *) {
        take_typed_text();
        return false;
    });
    // Connected before the entry's default handler, so returning true keeps the entry from acting
    // on Up and Down itself.
    field_.signal_key_press_event().connect(
        [this](GdkEventKey *event) {
            if (event->keyval == GDK_KEY_Up || event->keyval == GDK_KEY_KP_Up) {
                step_days(1);
                return true;
            }
            if (event->keyval == GDK_KEY_Down || event->keyval == GDK_KEY_KP_Down) {
                step_days(-1);
                return true;
            }
            return false;
        },
        false);
    show_value();
}

void DateBox::set_value_of_date(const DateTime &value) {
    take_value(value);
    show_value();
}

void DateBox::take_value(const DateTime &value) {
    value_ = value;
    if (on_value_changed_)
        on_value_changed_(value_);
}

void DateBox::step_days(int days) {
    take_typed_text();
    const std::int64_t day =
        std::clamp(days_from_civil(value_.year, value_.month, value_.day) + days, kFirstDay, kLastDay);
    DateTime stepped = value_;
    civil_from_days(day, stepped.year, stepped.month, stepped.day);
    take_value(stepped);
    show_value();
}

void DateBox::show_value() {
    const std::string text = long_date_text(value_);
    // set_text emits changed, which parses the text again through follow_typed_text; equal text is
    // left alone, so no second parse or callback follows.
    if (field_.get_text().raw() != text)
        field_.set_text(text);
}

void DateBox::follow_typed_text() {
    if (const auto typed = parse_typed_date(field_.get_text().raw(), value_))
        take_value(*typed);
}

void DateBox::take_typed_text() {
    follow_typed_text();
    show_value();
}

} // namespace tv::ui::gtk
