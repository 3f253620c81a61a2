#pragma once
// What maintainers and stream lists call the 61 channel keys: the captions of the buttons and
// popup items that play them, the names the channels are commonly known by, and the channel ids
// that shared stream lists use (tvg-id). `tvdir check` uses it to name the key a maintainer meant,
// and `tvdir import` to match a stream list's entries to keys.
#include "directory/directory_keys.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tv::tvdir {

struct ChannelAlias {
    std::string_view name; // UTF-8, compared in its alias_form()
    directory::DirectoryKey key;
};

// clang-format off
inline constexpr auto kChannelAliases = std::to_array<ChannelAlias>({
    // CCTV: caption, number, the channel's own name, the usual stream-list id.
    {"CCTV-1", "央视综合"}, {"CCTV-1综合", "央视综合"}, {"央视一套", "央视综合"}, {"中央一套", "央视综合"},
    {"CCTV1.cn", "央视综合"},
    {"CCTV-2", "央视经济"}, {"CCTV-2财经", "央视经济"}, {"央视财经", "央视经济"}, {"中央二套", "央视经济"},
    {"CCTV2.cn", "央视经济"},
    {"CCTV-3", "央视歌曲"}, {"CCTV-3综艺", "央视歌曲"}, {"央视综艺", "央视歌曲"}, {"中央三套", "央视歌曲"},
    {"CCTV3.cn", "央视歌曲"},
    {"CCTV-4", "央视国际"}, {"CCTV-4中文国际", "央视国际"}, {"中文国际", "央视国际"}, {"中央四套", "央视国际"},
    {"CCTV4.cn", "央视国际"},
    {"CCTV-5", "央视体育"}, {"CCTV-5体育", "央视体育"}, {"中央五套", "央视体育"}, {"CCTV5.cn", "央视体育"},
    {"CCTV-6", "央视电影"}, {"CCTV-6电影", "央视电影"}, {"中央六套", "央视电影"}, {"CCTV6.cn", "央视电影"},
    {"CCTV-7", "央视军农"}, {"CCTV-7国防军事", "央视军农"}, {"CCTV-7军事农业", "央视军农"}, {"央视军事", "央视军农"},
    {"中央七套", "央视军农"}, {"CCTV7.cn", "央视军农"},
    {"CCTV-8", "央视剧场"}, {"CCTV-8电视剧", "央视剧场"}, {"央视电视剧", "央视剧场"}, {"中央八套", "央视剧场"},
    {"CCTV8.cn", "央视剧场"},
    {"CCTV-9", "央视记录"}, {"CCTV-9纪录", "央视记录"}, {"央视纪录", "央视记录"}, {"中央九套", "央视记录"},
    {"CCTV9.cn", "央视记录"},
    {"CCTV-10", "央视科教"}, {"CCTV-10科教", "央视科教"}, {"中央十套", "央视科教"}, {"CCTV10.cn", "央视科教"},
    {"CCTV-11", "央视戏曲"}, {"CCTV-11戏曲", "央视戏曲"}, {"CCTV11.cn", "央视戏曲"},
    {"CCTV-12", "央视社会"}, {"CCTV-12社会与法", "央视社会"}, {"央视社会与法", "央视社会"}, {"CCTV12.cn", "央视社会"},
    {"CCTV-新闻", "央视新闻"}, {"CCTV-13", "央视新闻"}, {"CCTV-13新闻", "央视新闻"}, {"CCTV13.cn", "央视新闻"},
    {"CCTV-少儿", "央视少儿"}, {"CCTV-14", "央视少儿"}, {"CCTV-14少儿", "央视少儿"}, {"CCTV14.cn", "央视少儿"},
    {"CCTV-音乐", "央视音乐"}, {"CCTV-15", "央视音乐"}, {"CCTV-15音乐", "央视音乐"}, {"CCTV15.cn", "央视音乐"},
    // The information channel's button.
    {"信息频道", "信息通道"},
    // Satellite channels: the full name where the key shortens it, other common names, the usual ids.
    {"BTV北京卫视", "北京卫视"}, {"BeijingTV.cn", "北京卫视"}, {"BeijingSatelliteTV.cn", "北京卫视"},
    {"TianjinTV.cn", "天津卫视"}, {"TianjinSatelliteTV.cn", "天津卫视"},
    {"东方卫视", "上海卫视"}, {"上海东方卫视", "上海卫视"}, {"DragonTV.cn", "上海卫视"}, {"ShanghaiDragonTV.cn", "上海卫视"},
    {"ChongqingTV.cn", "重庆卫视"}, {"ChongqingSatelliteTV.cn", "重庆卫视"},
    {"HebeiTV.cn", "河北卫视"}, {"HebeiSatelliteTV.cn", "河北卫视"},
    {"HenanTV.cn", "河南卫视"}, {"HenanSatelliteTV.cn", "河南卫视"},
    {"ShanxiTV.cn", "山西卫视"}, {"ShanxiSatelliteTV.cn", "山西卫视"},
    {"ShandongTV.cn", "山东卫视"}, {"ShandongSatelliteTV.cn", "山东卫视"},
    {"JiangsuTV.cn", "江苏卫视"}, {"JiangsuSatelliteTV.cn", "江苏卫视"},
    {"JiangxiTV.cn", "江西卫视"}, {"JiangxiSatelliteTV.cn", "江西卫视"},
    {"AnhuiTV.cn", "安徽卫视"}, {"AnhuiSatelliteTV.cn", "安徽卫视"},
    {"ZhejiangTV.cn", "浙江卫视"}, {"ZhejiangSatelliteTV.cn", "浙江卫视"},
    {"HubeiTV.cn", "湖北卫视"}, {"HubeiSatelliteTV.cn", "湖北卫视"},
    {"HunanTV.cn", "湖南卫视"}, {"HunanSatelliteTV.cn", "湖南卫视"}, {"芒果台", "湖南卫视"},
    {"东南卫视", "福建卫视"}, {"DongnanTV.cn", "福建卫视"}, {"FujianSoutheastTV.cn", "福建卫视"},
    {"GuangdongTV.cn", "广东卫视"}, {"GuangdongSatelliteTV.cn", "广东卫视"},
    {"GuangxiTV.cn", "广西卫视"}, {"GuangxiSatelliteTV.cn", "广西卫视"},
    {"旅游卫视", "海南卫视"}, {"HainanTV.cn", "海南卫视"}, {"HainanSatelliteTV.cn", "海南卫视"},
    {"GuizhouTV.cn", "贵州卫视"}, {"GuizhouSatelliteTV.cn", "贵州卫视"},
    {"SichuanTV.cn", "四川卫视"}, {"SichuanSatelliteTV.cn", "四川卫视"},
    {"YunnanTV.cn", "云南卫视"}, {"YunnanSatelliteTV.cn", "云南卫视"},
    {"GansuTV.cn", "甘肃卫视"}, {"GansuSatelliteTV.cn", "甘肃卫视"},
    {"NingxiaTV.cn", "宁夏卫视"}, {"NingxiaSatelliteTV.cn", "宁夏卫视"},
    {"ShaanxiTV.cn", "陕西卫视"}, {"ShaanxiSatelliteTV.cn", "陕西卫视"},
    {"黑龙江卫视", "黑龙卫视"}, {"HeilongjiangTV.cn", "黑龙卫视"}, {"HeilongjiangSatelliteTV.cn", "黑龙卫视"},
    {"JilinTV.cn", "吉林卫视"}, {"JilinSatelliteTV.cn", "吉林卫视"},
    {"LiaoningTV.cn", "辽宁卫视"}, {"LiaoningSatelliteTV.cn", "辽宁卫视"},
    {"内蒙古卫视", "内蒙卫视"}, {"NeimengguTV.cn", "内蒙卫视"}, {"InnerMongoliaTV.cn", "内蒙卫视"}, {"InnerMongoliaSatelliteTV.cn", "内蒙卫视"},
    {"QinghaiTV.cn", "青海卫视"}, {"QinghaiSatelliteTV.cn", "青海卫视"},
    {"XizangTV.cn", "西藏卫视"}, {"XizangSatelliteTV.cn", "西藏卫视"}, {"TibetTV.cn", "西藏卫视"},
    {"XinjiangTV.cn", "新疆卫视"}, {"XinjiangSatelliteTV.cn", "新疆卫视"},
    // The colour and numeral channels are known by their popup captions only.
    {"......赤", "赤"}, {"......橙", "橙"}, {"......黄", "黄"}, {"......绿", "绿"},
    {"......青", "青"}, {"......蓝", "蓝"}, {"......紫", "紫"},
});
// clang-format on

// A name as the alias table compares it: full-width forms as ASCII ("ＣＣＴＶ－１") and traditional
// characters as simplified ones ("湖南衛視"); the country part ".cn" of a stream-list id taken off
// ("北京卫视.cn" is 北京卫视); ASCII letters in upper case; blanks (space, tab, ideographic space),
// '-', '_', '·' and dots left out; the marks stream lists put after a name taken off, as often as
// they stand there: anything in brackets ("(1080p)", "[Not 24/7]"), quality words ("HD", "高清",
// "超清"), bare resolutions ("1080p", "4K"), codecs ("HEVC", "H265"), frame rates ("50FPS") and
// backup marks ("备用", "备用2").
std::string alias_form(std::string_view utf8_name);

// The channel key a UTF-8 name stands for: the key itself (also without "卫视"'s short form
// spelt out), or one of its aliases; nothing otherwise.
std::optional<directory::DirectoryKey> channel_key_of(std::string_view utf8_name);

} // namespace tv::tvdir
