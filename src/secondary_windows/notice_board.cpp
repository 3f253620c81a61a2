/*
 * Opens the notice board window. On creation it reads the directory, shows the notice, pins the
 * window near the bottom-right corner, adds two balloon tips and starts a one-second timer. Each
 * tick lowers the number in the count label's caption by one. At "0" the tick stops the timer and
 * asks for the window to be destroyed.
 */
#include "secondary_windows/notice_board.h"

#include "context/notice_board_names.h"
#include "core/gbk_convert.h"
#include "core/number_text.h"
#include "directory_access/directory_read.h"
#include "secondary_windows/placement.h"

#include <cstdio>

namespace tv::secondary_windows {

namespace {
using notice_controls::kCount;
using notice_controls::kTimer;
// With a 1920×1080 screen the window lands at left 1767 and top 818, 150×220 pixels.
constexpr int kWidth = 150;
constexpr int kHeight = 220;
constexpr double kRightMargin = 153;
constexpr double kBottomMargin = 262;
} // namespace

void open_notice_board(Context &ctx) {
    ctx.ui.load_window(kNoticeBoard);
}

void on_notice_board_created(Context &ctx, const ui::Event &) {
    // The directory is read before the notice value is looked up just below.
    directory_access::directory_read(ctx, directory::Read::NoticeBoard);
    ctx.ui.set_text(kNoticeBoard, notice_controls::kNotice, ctx.directory.value("智能公告"));
    place_from_screen_edge(ctx, kNoticeBoard, kRightMargin, kBottomMargin, kWidth, kHeight);
    ctx.ui.add_balloon_tip(kNoticeBoard, notice_controls::kTips, notice_controls::kHeading, gbk("官方网站"));
    ctx.ui.add_balloon_tip(kNoticeBoard, notice_controls::kTips, notice_controls::kNotice, gbk("点击此处查看"));
    // This period drives on_countdown_tick once a second.
    ctx.ui.set_timer_period(kNoticeBoard, kTimer, 1000);
}

Text next_count(std::string_view gbk_caption) {
    // With the caption "100", next is 99 and "%.13G" prints "99": integers print without a decimal
    // point.
    const double next = read_number(gbk_caption) - 1;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.13G", next);
    return {buffer};
}

void on_countdown_tick(Context &ctx, const ui::Event &) {
    ctx.ui.set_text(kNoticeBoard, kCount, next_count(ctx.ui.text(kNoticeBoard, kCount)));
    // The caption just written is compared, not the number. A zero period stops further ticks
    // before the window is asked to go.
    if (compare_texts(ctx.ui.text(kNoticeBoard, kCount), "0") == 0) {
        ctx.ui.set_timer_period(kNoticeBoard, kTimer, 0);
        ctx.ui.request_destroy(kNoticeBoard);
    }
}

} // namespace tv::secondary_windows
