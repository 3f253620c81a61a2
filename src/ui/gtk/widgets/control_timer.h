#pragma once
// A timer control on the GLib main loop. A period of 0 stops it; setting the period it already
// has changes nothing, so its rhythm goes on. Ticks that fell while the thread was busy are not
// made up: the next tick is scheduled from the moment a tick is dispatched.
//
// A timer on the second ticks just after wall-clock second boundaries rather than every period
// from its start: a plain GLib timeout of 1000 ms fires about every 1001 ms and so slips a whole
// second every quarter of an hour, which a clock display and the power-off check must not.
#include <cstdint>
#include <functional>
#include <sigc++/connection.h>

namespace tv::ui::gtk {

// How far after a wall-clock second boundary a tick on the second is aimed: late enough that the
// clock read in the tick already shows the new second.
inline constexpr int kTickAfterBoundaryMs = 10;

// Milliseconds from `now_us` (wall clock, microseconds since the epoch) to the next tick of a
// timer on the second with the given period (1000 or more): the first boundary, plus
// kTickAfterBoundaryMs, that lies at least period - 1000 ms + 1 ms ahead. A tick that came early,
// just before its boundary, so gets the tick of that boundary next.
int ms_to_tick_on_the_second(std::int64_t now_us, int period_ms);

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
