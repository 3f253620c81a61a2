// The notice board and the remote-control bar.
#include "app/control_builders.h"
#include "app/window_definitions.h"
#include "calendar/panels/clock_panels.h"
#include "context/notice_board_names.h"
#include "context/remote_control_names.h"
#include "directory_access/links.h"
#include "secondary_windows/notice_board.h"
#include "secondary_windows/remote_control.h"

namespace tv::app {

namespace {
using namespace build;

// clang-format off
constexpr ControlDef kNoticeControls[] = {
    clear_label(notice_controls::kHeading, 0, 24, 150, 20, "智 能 公 告", rgb(0xFF0000), TextEffect::DarkShadow,
                song(14, 700), HAlign::Center, false, Pointer::BlueArrow),
    spoken_as(clear_label(notice_controls::kNotice, 8, 56, 134, 120, "", rgb(0xFFFF00), TextEffect::None,
                          kDefaultFont, HAlign::Left, true, Pointer::PinkArrow),
              "公告内容"),
    {.name = notice_controls::kCount, .kind = ControlKind::Label, .left = 16, .top = 192, .width = 32, .height = 17,
     .caption = "100", .frame = 1, .text_color = rgb(0x00FF00), .back_color = rgb(0x000000), .h_align = HAlign::Center,
     .v_align = VAlign::Middle, .accessible_name = "关闭倒计时（秒）"},
    clear_label("透明标签3", 56, 192, 80, 16, "秒后自动关闭", rgb(0x00FF00), TextEffect::DarkShadow),
    timer(notice_controls::kTimer, 184, 120, 32, 32, 0),
    invisible(notice_controls::kTips, ControlKind::BalloonTips, 224, 128, 32, 24),
};
// clang-format on

constexpr std::string_view kNoticeStacking[] = {notice_controls::kHeading, notice_controls::kNotice,
                                                notice_controls::kCount, "透明标签3"};

// The empty name binds the window's Created event to on_notice_board_created. Heading and notice
// share directory_access::on_link_control on mouse-down, so neither binding names a link of its
// own. The timer's Periodic events drive on_countdown_tick, and kCount's caption of 100 is only
// the text shown before any tick changes it.
constexpr Binding kNoticeBindings[] = {
    {"", EventKind::Created, secondary_windows::on_notice_board_created},
    {notice_controls::kHeading, EventKind::LeftButtonDown, directory_access::on_link_control},
    {notice_controls::kNotice, EventKind::LeftButtonDown, directory_access::on_link_control},
    {notice_controls::kTimer, EventKind::Periodic, secondary_windows::on_countdown_tick},
};

// The board stays above other windows, cannot be minimised, is not closed by Esc and cannot be
// dragged from anywhere. Its width of 150 is the heading's full width from x 0. Only its four
// labels are stacked, while the timer and balloon tips, both invisible, are not. No menu is given.
constexpr WindowDef kNoticeBoardDef{
    .id = kNoticeBoard,
    .caption = "智能云公告栏",
    .width = 150,
    .height = 220,
    .background = rgb(0x000080),
    .icon = "notice-board",
    .minimize_allowed = false,
    .maximize_allowed = false,
    .in_taskbar = true,
    .always_on_top = true,
    .shape = Shape::RoundedRectangle,
    .drag_anywhere = false,
    .esc_closes = false,
    .controls = kNoticeControls,
    .stacking = kNoticeStacking,
    .bindings = kNoticeBindings,
};

// clang-format off
constexpr ControlDef kRemoteControls[] = {
    spoken_as(clear_label(remote_controls::kCalendar, 16, 16, 150, 90, "", rgb(0xFF0000), TextEffect::None,
                          kDefaultFont, HAlign::Center, true, Pointer::PinkSquare),
              "日历"),
    {.name = remote_controls::kClock, .kind = ControlKind::Label, .left = 184, .top = 16, .width = 120, .height = 23,
     .frame = 1, .effect = TextEffect::DarkShadow, .text_color = rgb(0x00FF00), .back_color = rgb(0x000000),
     .h_align = HAlign::Center, .v_align = VAlign::Middle, .font = Font{"Arial Black", 16, 700},
     .pointer = Pointer::BlueArrow, .accessible_name = "时钟"},
    button(remote_controls::kWebButton, 320, 16, 50, 23, "上网"),
    button(remote_controls::kRadioButton, 376, 16, 50, 23, "广播"),
    button(remote_controls::kNewspaperButton, 432, 16, 50, 23, "报纸"),
    button(remote_controls::kMusicButton, 488, 16, 50, 23, "音乐"),
    button(remote_controls::kRecommendedButton, 544, 16, 50, 23, "推荐"),
    button(remote_controls::kExitButton, 600, 16, 50, 23, "退出"),
    spoken_as(clear_label(remote_controls::kNotice, 184, 64, 469, 36, "", rgb(0xFFFF00), TextEffect::None, song(12),
                          HAlign::Left, true, Pointer::PinkArrow),
              "公告"),
    clock_timer(remote_controls::kTimer, 64, 16, 40, 40, 0),
    invisible(remote_controls::kTips, ControlKind::BalloonTips, 16, 16, 40, 40),
};
// clang-format on

constexpr std::string_view kRemoteStacking[] = {
    remote_controls::kCalendar,          remote_controls::kClock,           remote_controls::kWebButton,
    remote_controls::kRadioButton,       remote_controls::kNewspaperButton, remote_controls::kMusicButton,
    remote_controls::kRecommendedButton, remote_controls::kExitButton,      remote_controls::kNotice,
};

// The five link buttons share on_link_control on Clicked, while the notice and calendar labels
// reach the same handler on mouse-down. Only the exit button has a handler of its own. The timer,
// made with clock_timer, drives calendar::on_remote_tick.
constexpr Binding kRemoteBindings[] = {
    {"", EventKind::Created, secondary_windows::on_remote_control_created},
    {remote_controls::kWebButton, EventKind::Clicked, directory_access::on_link_control},
    {remote_controls::kRadioButton, EventKind::Clicked, directory_access::on_link_control},
    {remote_controls::kNewspaperButton, EventKind::Clicked, directory_access::on_link_control},
    {remote_controls::kMusicButton, EventKind::Clicked, directory_access::on_link_control},
    {remote_controls::kRecommendedButton, EventKind::Clicked, directory_access::on_link_control},
    {remote_controls::kExitButton, EventKind::Clicked, secondary_windows::on_remote_exit_clicked},
    {remote_controls::kNotice, EventKind::LeftButtonDown, directory_access::on_link_control},
    {remote_controls::kCalendar, EventKind::LeftButtonDown, directory_access::on_link_control},
    {remote_controls::kTimer, EventKind::Periodic, calendar::on_remote_tick},
};

// This is a 672 by 123 bar. The buttons sit 56 apart from x 320, so the exit button ends at 650,
// and the notice label, 469 wide from 184, ends at 653. Unlike the notice board, it can be dragged
// from anywhere, Esc closes it, and it is not kept on top.
constexpr WindowDef kRemoteControlDef{
    .id = kRemoteControl,
    .caption = "电视机遥控器",
    .width = 672,
    .height = 123,
    .background = rgb(0x000000),
    .icon = "remote-control",
    .minimize_allowed = false,
    .maximize_allowed = false,
    .in_taskbar = true,
    .always_on_top = false,
    .shape = Shape::RoundedRectangle,
    .drag_anywhere = true,
    .esc_closes = true,
    .controls = kRemoteControls,
    .stacking = kRemoteStacking,
    .bindings = kRemoteBindings,
};

} // namespace

// Both getters return the namespace-scope constants themselves, so the references stay valid for
// the whole run.
const ui::WindowDef &notice_board_window() {
    return kNoticeBoardDef;
}
const ui::WindowDef &remote_control_window() {
    return kRemoteControlDef;
}

// The array of three pointers is built on the first call and kept, so every call returns a span
// over the same storage, which outlives the caller. The order is main window, notice board, remote
// control. Both platform entries pass this span to their UI.
std::span<const ui::WindowDef *const> window_catalogue() {
    static const ui::WindowDef *const all[] = {&main_window(), &notice_board_window(), &remote_control_window()};
    return all;
}

} // namespace tv::app
