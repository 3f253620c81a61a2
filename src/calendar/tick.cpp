#include "calendar/tick.h"

#include "calendar/panel_text.h"
#include "calendar/shutdown_moment.h"
#include "core/gbk_convert.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace tv::calendar {

namespace {
void update_panel(Context &ctx, std::string_view window, std::string_view utf8_no_festival_text) {
    ctx.ui.set_window_visible(kMainWindow, true);
    const DateTime now = ctx.clock.now();
    ctx.ui.set_text(window, "time", clock_caption(now));
    ctx.ui.set_text(window, "日期", calendar_caption(now, gbk(utf8_no_festival_text)));
}
} // namespace

void on_main_tick(Context &ctx, const ui::Event &) {
    update_panel(ctx, kMainWindow, kMainNoFestivalText);
    scheduled_shutdown_check(ctx);
}

void on_remote_tick(Context &ctx, const ui::Event &) { update_panel(ctx, kRemoteControl, kRemoteNoFestivalText); }

void on_shutdown_field_focus(Context &, const ui::Event &) {}

namespace {
// How far back a check looks for seconds no tick answered for: the last minute. A longer gap
// (after a suspend, or the clock set forward) leaves the seconds long past alone.
constexpr std::int64_t kCoveredSeconds = 60;

// The moment the shutdown row shows now; nullopt when its fields make no valid moment.
std::optional<DateTime> set_moment(Context &ctx) {
    const DateTime date = ctx.ui.date_value(kMainWindow, "日期框1");
    return shutdown_moment(date.year, date.month, date.day, ctx.ui.text(kMainWindow, "编辑框1"),
                           ctx.ui.text(kMainWindow, "编辑框2"), ctx.ui.text(kMainWindow, "编辑框3"));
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
    const auto [first, last] = seconds_to_answer(ctx.shutdown_check, to_epoch_seconds(ctx.clock.now()));
    const std::optional<DateTime> set = set_moment(ctx);
    if (!set)
        return;
    const std::int64_t set_second = to_epoch_seconds(*set);
    if (first <= set_second && set_second <= last)
        ctx.power.power_off();
}

} // namespace tv::calendar
