#pragma once
// The channels: which directory key each of the 60 channel controls plays, and how a player
// address is composed from a channel's value. The handlers that play them are in
// src/playback/; tvdir checks and probes the same addresses from this table.
#include "core/text.h"
#include "directory/directory_keys.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tv::directory {

// A channel button: its name, the caption it shows and the key it plays. The main window's
// definition makes the buttons, their place in the stacking and their bindings from this table.
struct ChannelButton {
    std::string_view control;
    std::string_view caption; // UTF-8
    DirectoryKey key;
};

// A channel item of the channel popup: its caption, which is also its name, and the key it plays.
struct ChannelBinding {
    std::string_view control; // menu item caption (UTF-8)
    DirectoryKey key;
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

// How many channel controls play a key (UTF-8 spelling).
constexpr std::size_t channels_playing(std::string_view utf8_key) {
    const auto plays = [&](const auto &channel) { return channel.key == utf8_key; };
    return static_cast<std::size_t>(std::count_if(kChannelButtons.begin(), kChannelButtons.end(), plays) +
                                    std::count_if(kChannelItems.begin(), kChannelItems.end(), plays));
}

// The key table's use column and the channel table say the same: a key is a channel address
// exactly when one channel control plays it.
constexpr bool channels_match_key_uses() {
    return std::all_of(kKeys.begin(), kKeys.end(), [](const KeyInfo &k) {
        return channels_playing(k.key) == (k.use == KeyUse::ChannelAddress ? 1u : 0u);
    });
}
static_assert(channels_match_key_uses(),
              "each key used as a channel address is played by exactly one channel control, and no other key is");

// Whether a directory key (UTF-8 spelling) is one of the 60 channel keys.
constexpr bool is_channel_key(std::string_view utf8_key) {
    return channels_playing(utf8_key) > 0;
}

// The text the hidden separator box starts with (its caption in the main window's definition).
// The channel handlers read the separator from that box, not from here.
inline constexpr std::string_view kAddressSeparator = "&";

// channel value + sep + first scan value + sep + second scan value + sep.
Text compose_player_address(std::string_view channel_value, std::string_view separator,
                            std::string_view horizontal_scan, std::string_view vertical_scan);

} // namespace tv::directory
