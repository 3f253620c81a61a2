/*
 * Rebuilds the clock and calendar labels of the main window or the remote-control bar from a
 * single clock reading. Both public entries route through one helper that differs only in its
 * window, control names and fallback text.
 */
#include "calendar/panels/clock_panels.h"

#include "calendar/panel_text.h"
#include "context/main_window_names.h"
#include "context/remote_control_names.h"
#include "core/gbk_convert.h"

namespace tv::calendar {

namespace {
void update_panel(Context &ctx, std::string_view window, std::string_view clock, std::string_view calendar,
                  std::string_view utf8_no_festival_text) {
    ctx.ui.set_window_visible(kMainWindow, true);
    // Both captions are built from this one reading, so they cannot disagree across a midnight.
    const DateTime now = ctx.clock.now();
    ctx.ui.set_text(window, clock, clock_caption(now));
    // The no-festival fallback is converted to GBK before calendar_caption receives it.
    ctx.ui.set_text(window, calendar, calendar_caption(now, gbk(utf8_no_festival_text)));
}
} // namespace

void update_main_panel(Context &ctx) {
    update_panel(ctx, kMainWindow, main_controls::kClock, main_controls::kCalendar, kMainNoFestivalText);
}

void on_remote_tick(Context &ctx, const ui::Event &) {
    update_panel(ctx, kRemoteControl, remote_controls::kClock, remote_controls::kCalendar, kRemoteNoFestivalText);
}

} // namespace tv::calendar
