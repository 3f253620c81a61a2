/*
 * Prepares the main window when the toolkit reports it created, and runs the program until its
 * message loop ends. The created handler attaches balloon tips, applies a control look, shows the
 * window, hands the start-up directory read its two callbacks, seeds the shutdown row and starts
 * the window's timer. run_portal binds the context to the toolkit and registers the exit routine
 * before loading the main window and entering the loop.
 */
#include "app/start_up.h"

#include "context/main_window_names.h"
#include "core/gbk_convert.h"
#include "directory_access/directory_read.h"
#include "secondary_windows/notice_board.h"
#include "secondary_windows/remote_control.h"

#include <array>
#include <string>

namespace tv::app {

namespace {

using namespace main_controls;

struct Tip {
    std::string_view control;
    std::string_view text;
};

constexpr std::array<Tip, 7> kMainTips{{
    {kTitle, "按住可拖动窗口"},
    {kExtrasPopupLabel, "单击能关闭软件"},
    {kMoreButton, "展开所有电视台"},
    {kToolsViewButton, "启动多功能模式"},
    {kCredit, "官网论坛"},
    {kClock, "数字时钟"},
    {kCalendar, "万年日历"},
}};

constexpr int kOliveGreenLook = 2;
// A moment three minutes back lies outside the seconds the power-off check answers for (only now
// at its first check, at most the last 60 afterwards), so the seeded row does not trigger a
// power-off on the coming ticks.
constexpr int kShutdownSeedMinutes = -3;
constexpr int kMainTimerPeriodMs = 1000;

} // namespace

void seed_shutdown_fields(Context &ctx) {
    const DateTime t = add_minutes(ctx.clock.now(), kShutdownSeedMinutes);
    ctx.ui.set_text(kMainWindow, kShutdownHour, std::to_string(t.hour));
    ctx.ui.set_text(kMainWindow, kShutdownMinute, std::to_string(t.minute));
    ctx.ui.set_text(kMainWindow, kShutdownSecond, std::to_string(t.second));
    ctx.ui.set_date_value(kMainWindow, kShutdownDate, t);
}

void on_main_window_created(Context &ctx, const ui::Event &) {
    for (const Tip &tip : kMainTips)
        ctx.ui.add_balloon_tip(kMainWindow, kTips, tip.control, gbk(tip.text));
    ctx.ui.set_control_look(kOliveGreenLook);
    ctx.ui.set_window_visible(kMainWindow, true);
    ctx.directory.set_switch_baseline("0");
    // The notice-board opener and the full-window start are passed in for the start-up read to
    // call.
    directory_access::start_up_read(
        ctx, {secondary_windows::open_notice_board, secondary_windows::start_full_window_at_startup});
    seed_shutdown_fields(ctx);
    ctx.ui.set_timer_period(kMainWindow, kTimer, kMainTimerPeriodMs);
}

int run_portal(Context &ctx) {
    ctx.ui.set_context(ctx);
    // The routine captures ctx by reference, so the Context must stay alive until the toolkit
    // calls it.
    ctx.ui.set_exit_routine([&ctx] { ctx.directory.release_all(); });
    ctx.ui.load_window(kMainWindow);
    ctx.ui.run();
    // The result is 0 however the loop ended.
    return 0;
}

} // namespace tv::app
