#pragma once
// Channels: which directory key each of the 60 channel controls plays, and how a player
// address is composed from it.
#include "context/context.h"

#include <array>
#include <string_view>

namespace tv::playback {

// A channel button: its name, the caption it shows and the key it plays. The main window's
// definition makes the buttons, their place in the stacking and their bindings from this table.
struct ChannelButton {
    std::string_view control;
    std::string_view caption; // UTF-8
    directory::DirectoryKey key;
};

// A channel item of the channel popup: its caption, which is also its name, and the key it plays.
struct ChannelBinding {
    std::string_view control; // menu item caption (UTF-8)
    directory::DirectoryKey key;
};

// In the column's order: nine down the left, six down the right.
inline constexpr std::array<ChannelButton, 15> kChannelButtons{{
    {"按钮1", "CCTV-1", "央视综合"},
    {"按钮2", "CCTV-2", "央视经济"},
    {"按钮3", "CCTV-3", "央视歌曲"},
    {"按钮4", "CCTV-4", "央视国际"},
    {"按钮5", "CCTV-5", "央视体育"},
    {"按钮6", "CCTV-6", "央视电影"},
    {"按钮7", "CCTV-7", "央视军农"},
    {"按钮8", "CCTV-8", "央视剧场"},
    {"按钮9", "CCTV-9", "央视记录"},
    {"按钮10", "CCTV-10", "央视科教"},
    {"按钮11", "CCTV-11", "央视戏曲"},
    {"按钮12", "CCTV-12", "央视社会"},
    {"按钮13", "CCTV-新闻", "央视新闻"},
    {"按钮14", "CCTV-少儿", "央视少儿"},
    {"按钮15", "CCTV-音乐", "央视音乐"},
}};

// The 45 channel items of the channel popup, in the popup's order.
// clang-format off
inline constexpr std::array<ChannelBinding, 45> kChannelItems{{
    {"北京卫视", "北京卫视"}, {"天津卫视", "天津卫视"}, {"上海卫视", "上海卫视"}, {"重庆卫视", "重庆卫视"},
    {"河北卫视", "河北卫视"}, {"河南卫视", "河南卫视"}, {"山西卫视", "山西卫视"}, {"山东卫视", "山东卫视"},
    {"江苏卫视", "江苏卫视"}, {"江西卫视", "江西卫视"}, {"安徽卫视", "安徽卫视"}, {"浙江卫视", "浙江卫视"},
    {"湖北卫视", "湖北卫视"}, {"湖南卫视", "湖南卫视"}, {"福建卫视", "福建卫视"}, {"广东卫视", "广东卫视"},
    {"广西卫视", "广西卫视"}, {"海南卫视", "海南卫视"}, {"贵州卫视", "贵州卫视"}, {"四川卫视", "四川卫视"},
    {"云南卫视", "云南卫视"}, {"甘肃卫视", "甘肃卫视"}, {"宁夏卫视", "宁夏卫视"}, {"陕西卫视", "陕西卫视"},
    {"黑龙卫视", "黑龙卫视"}, {"吉林卫视", "吉林卫视"}, {"辽宁卫视", "辽宁卫视"}, {"内蒙卫视", "内蒙卫视"},
    {"青海卫视", "青海卫视"}, {"西藏卫视", "西藏卫视"}, {"新疆卫视", "新疆卫视"},
    {"......赤", "赤"}, {"......橙", "橙"}, {"......黄", "黄"}, {"......绿", "绿"},
    {"......青", "青"}, {"......蓝", "蓝"}, {"......紫", "紫"},
    {"壹", "壹"}, {"贰", "贰"}, {"叁", "叁"}, {"肆", "肆"}, {"伍", "伍"}, {"陆", "陆"}, {"柒", "柒"},
}};
// clang-format on

// The text the hidden separator box starts with (its caption in the main window's definition).
inline constexpr std::string_view kAddressSeparator = "&";

// channel value + sep + first scan value + sep + second scan value + sep.
Text compose_player_address(std::string_view channel_value, std::string_view separator,
                            std::string_view horizontal_scan, std::string_view vertical_scan);

// The player address of a channel key, composed from the directory and the text of the hidden
// separator box.
Text player_address(Context &ctx, directory::DirectoryKey key);

// Whether a directory key (UTF-8 spelling) is one of the 60 channel keys.
bool is_channel_key(std::string_view utf8_key);

// The key a channel button or channel item plays; nullptr when the control is neither.
const directory::DirectoryKey *channel_key_of(const ui::Event &event);

// Clicked handler of 按钮1..按钮15 and selected handler of the 45 channel items.
void on_channel_chosen(Context &ctx, const ui::Event &event);
// Clicked handler of 按钮16: loads the 信息通道 value unchanged.
void on_information_channel(Context &ctx, const ui::Event &event);

} // namespace tv::playback
