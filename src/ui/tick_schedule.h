#pragma once
// When a timer that ticks on the wall-clock second is due next: both toolkits re-arm such a timer
// at every tick for just after the next second boundary, so that it does not drift as a repeating
// timer of 1000 ms does (a clock display and the power-off check must not slip a second).
#include <cstdint>

namespace tv::ui {

// How far after a wall-clock second boundary a tick on the second is aimed: late enough that the
// clock read in the tick already shows the new second.
inline constexpr int kTickAfterBoundaryMs = 10;

// Milliseconds from `now_us` (wall clock, microseconds since the epoch) to the next tick of a
// timer on the second with the given period (1000 or more): the first boundary, plus
// kTickAfterBoundaryMs, that lies at least period - 1000 ms + 1 ms ahead. A tick that came early,
// just before its boundary, so gets the tick of that boundary next.
int ms_to_tick_on_the_second(std::int64_t now_us, int period_ms);

} // namespace tv::ui
