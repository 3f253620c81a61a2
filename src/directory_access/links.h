#pragma once
// Opening links with the desktop's default handler, and the controls that open a directory link.
#include "context/context.h"
#include "context/main_window_names.h"
#include "context/notice_board_names.h"
#include "context/remote_control_names.h"

#include <algorithm>
#include <array>

namespace tv::directory_access {

// Opens the directory value of a key when it is a web address (directory::is_web_address). Anything else is not opened:
// the windows show nothing, and the refusal and its reason are reported on the diagnostics seam.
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

// The key table's use column and this table say the same: a key is a link exactly when one
// control or item opens it.
constexpr bool link_controls_match_key_uses() {
    return std::all_of(directory::kKeys.begin(), directory::kKeys.end(), [](const directory::KeyInfo &k) {
        const auto opens = [&](const LinkControl &c) { return c.key == k.key; };
        const auto controls = std::count_if(kLinkControls.begin(), kLinkControls.end(), opens);
        return controls == (k.use == directory::KeyUse::Link ? 1 : 0);
    });
}
static_assert(link_controls_match_key_uses(),
              "each key used as a link is opened by exactly one control, and no other key is");

// The handler of every control and item of kLinkControls (clicked, pressed or selected): opens
// the link of its key.
void on_link_control(Context &ctx, const ui::Event &event);

} // namespace tv::directory_access
