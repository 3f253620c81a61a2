#include "ui/gtk/widgets/control_timer.h"

#include <algorithm>
#include <glib.h>
#include <glibmm/main.h>

namespace tv::ui::gtk {
void ControlTimer::set_period(int period_ms) {
    if (period_ms == period_ms_)
        return;
    connection_.disconnect();
    ++generation_;
    period_ms_ = std::max(period_ms, 0);
    arm();
}

void ControlTimer::arm() {
    if (period_ms_ <= 0)
        return;
    const int delay = aligned() ? ms_to_tick_on_the_second(g_get_real_time(), period_ms_) : period_ms_;
    connection_ =
        Glib::signal_timeout().connect(sigc::mem_fun(*this, &ControlTimer::tick), static_cast<unsigned>(delay));
}

bool ControlTimer::tick() {
    // The handler may change the period or close the window: either replaces or ends this
    // source through the connection, so the return value only matters when nothing changed.
    const unsigned generation = generation_;
    on_tick_();
    if (generation != generation_ || !connection_.connected())
        return false;
    if (!aligned())
        return true;
    // The next boundary is measured again each time, so the ticks never drift from the seconds.
    arm();
    return false;
}

} // namespace tv::ui::gtk
