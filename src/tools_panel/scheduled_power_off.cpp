#include "tools_panel/scheduled_power_off.h"

#include "calendar/shutdown_moment.h"
#include "context/main_window_names.h"

#include <algorithm>
#include <utility>

namespace tv::tools_panel {

namespace {
// How far back a check looks for seconds no tick answered for: the last minute. A longer gap
// (after a suspend, or the clock set forward) leaves the seconds long past alone.
constexpr std::int64_t kCoveredSeconds = 60;

// The moment the shutdown row shows now; nullopt when its fields make no valid moment.
std::optional<DateTime> set_moment(Context &ctx) {
    using namespace main_controls;
    const DateTime date = ctx.ui.date_value(kMainWindow, kShutdownDate);
    return calendar::shutdown_moment(date.year, date.month, date.day, ctx.ui.text(kMainWindow, kShutdownHour),
                                     ctx.ui.text(kMainWindow, kShutdownMinute),
                                     ctx.ui.text(kMainWindow, kShutdownSecond));
}

// The wall-clock seconds (since the epoch) this check answers for, first to last: every second
// after the one the previous check answered for, up to now, but not more than kCoveredSeconds
// back; only now at the first check or after the clock went back; none when now was answered
// already. Remembers now for the next check.
std::pair<std::int64_t, std::int64_t> seconds_to_answer(ShutdownCheckState &state, std::int64_t now) {
    const std::optional<std::int64_t> last = std::exchange(state.last_checked, now);
    if (!last || *last > now)
        return {now, now};
    return {std::max(*last + 1, now - kCoveredSeconds + 1), now};
}
} // namespace

void scheduled_shutdown_check(Context &ctx) {
    const auto [first, last] =
        seconds_to_answer(ctx.features.get<ShutdownCheckState>(), to_epoch_seconds(ctx.clock.now()));
    const std::optional<DateTime> set = set_moment(ctx);
    if (!set)
        return;
    const std::int64_t set_second = to_epoch_seconds(*set);
    if (first <= set_second && set_second <= last)
        ctx.power.power_off();
}

void on_shutdown_field_focus(Context &, const ui::Event &) {}

} // namespace tv::tools_panel
