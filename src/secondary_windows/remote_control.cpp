/*
 * Enters full-window mode by pointing the main window's browser at a directory address and
 * enlarging it, then opens the remote-control bar. The start-up path hides the cover, while the
 * title-label path shows the browser and title. When the bar is created it reads the directory,
 * shows its notice, places itself near the bottom-right, adds three balloon tips and starts a
 * one-second timer. Exit asks for both windows to be destroyed.
 */
#include "secondary_windows/remote_control.h"

#include "context/main_window_names.h"
#include "context/remote_control_names.h"
#include "core/gbk_convert.h"
#include "directory_access/directory_read.h"
#include "secondary_windows/placement.h"

namespace tv::secondary_windows {

namespace {
using main_controls::kBrowser;
// kFull* is the browser's size inside the main window, and kWidth/kHeight is the bar's own size.
constexpr int kFullWidth = 671;
constexpr int kFullHeight = 420;
constexpr int kWidth = 672;
constexpr int kHeight = 125;
// The bar's left edge is the screen width minus 848, and its top is the screen height minus 168.
// On 1920×1080 that gives 1072 and 912.
constexpr double kRightMargin = 848;
constexpr double kBottomMargin = 168;

// Address first, then height, then width; the browser's position is kept.
void enlarge_browser(Context &ctx) {
    ctx.ui.set_address(kMainWindow, kBrowser, ctx.directory.value("施展咒语"));
    ctx.ui.set_height(kMainWindow, kBrowser, kFullHeight);
    ctx.ui.set_width(kMainWindow, kBrowser, kFullWidth);
}
} // namespace

void open_remote_control(Context &ctx) {
    ctx.ui.load_window(kRemoteControl);
}

void start_full_window_at_startup(Context &ctx) {
    enlarge_browser(ctx);
    ctx.ui.set_visible(kMainWindow, main_controls::kCover, false);
    open_remote_control(ctx);
}

void on_title_label_pressed(Context &ctx, const ui::Event &) {
    enlarge_browser(ctx);
    // The title path sets the browser visible explicitly. The start-up path instead removes the
    // cover.
    ctx.ui.set_visible(kMainWindow, kBrowser, true);
    ctx.ui.set_visible(kMainWindow, main_controls::kTitle, true);
    open_remote_control(ctx);
}

void on_remote_control_created(Context &ctx, const ui::Event &) {
    // The directory is read first, so the notice lookup below sees this read.
    directory_access::directory_read(ctx, directory::Read::RemoteControl);
    // NOLINTBEGIN(readability-suspicious-call-argument): kRemoteControl is the window id, not a control
    ctx.ui.set_text(kRemoteControl, remote_controls::kNotice, ctx.directory.value("智变公告"));
    place_from_screen_edge(ctx, kRemoteControl, kRightMargin, kBottomMargin, kWidth, kHeight);
    using namespace remote_controls;
    ctx.ui.add_balloon_tip(kRemoteControl, kTips, kCalendar, gbk("作者空间"));
    ctx.ui.add_balloon_tip(kRemoteControl, kTips, kNotice, gbk("点击此处查看详情"));
    ctx.ui.add_balloon_tip(kRemoteControl, kTips, kClock, gbk("此地按压移动软体"));
    ctx.ui.set_timer_period(kRemoteControl, kTimer, 1000);
    // NOLINTEND(readability-suspicious-call-argument)
}

void on_remote_exit_clicked(Context &ctx, const ui::Event &) {
    // The bar is asked to go first, then the main window.
    ctx.ui.request_destroy(kRemoteControl);
    ctx.ui.request_destroy(kMainWindow);
}

} // namespace tv::secondary_windows
