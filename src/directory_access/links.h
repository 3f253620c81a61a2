#pragma once
// Opening links with the desktop's default handler, and the controls that open a directory link.
#include "context/context.h"
#include "context/main_window_names.h"
#include "context/notice_board_names.h"
#include "context/remote_control_names.h"

#include <array>

namespace tv::directory_access {

// Whether a directory value may be handed to the desktop: only http and https addresses.
// The page travels over plain HTTP, so a tampered value must not open local files or programs.
bool is_web_address(std::string_view gbk_value);

// Opens the directory value of a key when it is a web address. Anything else is not opened: the
// windows show nothing, and the refusal and its reason are reported on the diagnostics seam.
void open_directory_link(Context &ctx, directory::DirectoryKey key);

// Opens one of the program's own fixed addresses (UTF-8) as it is.
void open_fixed_link(Context &ctx, std::string_view utf8_address);

// A control, or a popup item (by caption), that opens the directory link of a key.
struct LinkControl {
    std::string_view window;
    std::string_view control;
    directory::DirectoryKey key;
};

inline constexpr std::array<LinkControl, 13> kLinkControls{{
    {kMainWindow, main_controls::kCredit, "官网论坛"},
    {kMainWindow, main_controls::kOnDemandItem, "点播引擎"},
    {kMainWindow, main_controls::kUpdateItem, "软件升级"},
    {kMainWindow, main_controls::kAuthorChannelItem, "作者频道"},
    {kNoticeBoard, notice_controls::kHeading, "官方网站"},
    {kNoticeBoard, notice_controls::kNotice, "智能链接"},
    {kRemoteControl, remote_controls::kWebButton, "上网"},
    {kRemoteControl, remote_controls::kRadioButton, "广播"},
    {kRemoteControl, remote_controls::kNewspaperButton, "报纸"},
    {kRemoteControl, remote_controls::kMusicButton, "音乐"},
    {kRemoteControl, remote_controls::kRecommendedButton, "推荐"},
    {kRemoteControl, remote_controls::kNotice, "智变链接"},
    {kRemoteControl, remote_controls::kCalendar, "作者空间"},
}};

// The handler of every control and item of kLinkControls (clicked, pressed or selected): opens
// the link of its key.
void on_link_control(Context &ctx, const ui::Event &event);

} // namespace tv::directory_access
