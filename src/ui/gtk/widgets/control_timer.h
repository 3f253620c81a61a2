#pragma once
// A timer control on the GLib main loop. A period of 0 stops it; setting the period it already
// has changes nothing, so its rhythm goes on. Ticks that fell while the thread was busy are not
// made up: the next tick is scheduled from the moment a tick is dispatched.
//
// A timer on the second ticks just after wall-clock second boundaries rather than every period
// from its start: a plain GLib timeout of 1000 ms fires about every 1001 ms and so slips a whole
// second every quarter of an hour, which a clock display and the power-off check must not.
#include "ui/tick_schedule.h"

#include <cstdint>
#include <functional>
#include <sigc++/connection.h>

namespace tv::ui::gtk {

// Where ticks on the second are aimed: the schedule both toolkits share.
using tv::ui::kTickAfterBoundaryMs;
using tv::ui::ms_to_tick_on_the_second;

class ControlTimer {
public:
    // A timer on the second with a period below 1000 ms ticks every period as any other timer.
    ControlTimer(std::function<void()> on_tick, bool on_the_second)
        : on_tick_(std::move(on_tick)), on_the_second_(on_the_second) {}
    ~ControlTimer() { stop(); }
    ControlTimer(const ControlTimer &) = delete;
    ControlTimer &operator=(const ControlTimer &) = delete;

    int period() const { return period_ms_; }
    void set_period(int period_ms);
    // Stops for good (the window is going away); the period still reads as it was.
    void stop() { connection_.disconnect(); }

private:
    bool aligned() const { return on_the_second_ && period_ms_ >= 1000; }
    void arm();
    bool tick();

    std::function<void()> on_tick_;
    bool on_the_second_;
    sigc::connection connection_;
    int period_ms_ = 0;
    unsigned generation_ = 0; // counts (re)starts, so a tick knows whether it was replaced
};

} // namespace tv::ui::gtk
