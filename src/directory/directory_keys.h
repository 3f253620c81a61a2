#pragma once
// The 81 directory keys, grouped by the read that looks them up, each group in lookup order, with
// what the portal does with each key's value.
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace tv::directory {

enum class Read { StartUp, NoticeBoard, RemoteControl };

// What the portal does with a key's value.
enum class KeyUse {
    ScanValue,      // appended to every channel's player address
    Switch,         // read as a number at start-up
    Notice,         // text shown on a board
    ChannelAddress, // the start of a channel's player address (src/directory/channel_table.h)
    PageAddress,    // loaded in the player area as it is (信息通道, 施展咒语)
    Link,           // handed to the desktop's browser
};

// Whether a key of this use holds an address the portal loads or opens.
constexpr bool holds_address(KeyUse use) {
    return use == KeyUse::ChannelAddress || use == KeyUse::PageAddress || use == KeyUse::Link;
}

// One row of the key table. Every field is required: a row without its read or its use does not
// compile.
struct KeyInfo {
    constexpr KeyInfo(std::string_view utf8_key, Read read_by, KeyUse used_as)
        : key(utf8_key), read(read_by), use(used_as) {}

    std::string_view key; // UTF-8 spelling; the page holds it in GBK
    Read read;
    KeyUse use;
};

inline constexpr std::array<KeyInfo, 81> kKeys{{
    {"水平扫描", Read::StartUp, KeyUse::ScanValue},      {"垂直扫描", Read::StartUp, KeyUse::ScanValue},
    {"央视综合", Read::StartUp, KeyUse::ChannelAddress}, {"央视经济", Read::StartUp, KeyUse::ChannelAddress},
    {"央视歌曲", Read::StartUp, KeyUse::ChannelAddress}, {"央视国际", Read::StartUp, KeyUse::ChannelAddress},
    {"央视体育", Read::StartUp, KeyUse::ChannelAddress}, {"央视电影", Read::StartUp, KeyUse::ChannelAddress},
    {"央视军农", Read::StartUp, KeyUse::ChannelAddress}, {"央视剧场", Read::StartUp, KeyUse::ChannelAddress},
    {"央视记录", Read::StartUp, KeyUse::ChannelAddress}, {"央视科教", Read::StartUp, KeyUse::ChannelAddress},
    {"央视戏曲", Read::StartUp, KeyUse::ChannelAddress}, {"央视社会", Read::StartUp, KeyUse::ChannelAddress},
    {"央视新闻", Read::StartUp, KeyUse::ChannelAddress}, {"央视少儿", Read::StartUp, KeyUse::ChannelAddress},
    {"央视音乐", Read::StartUp, KeyUse::ChannelAddress}, {"信息通道", Read::StartUp, KeyUse::PageAddress},
    {"北京卫视", Read::StartUp, KeyUse::ChannelAddress}, {"天津卫视", Read::StartUp, KeyUse::ChannelAddress},
    {"上海卫视", Read::StartUp, KeyUse::ChannelAddress}, {"重庆卫视", Read::StartUp, KeyUse::ChannelAddress},
    {"河北卫视", Read::StartUp, KeyUse::ChannelAddress}, {"河南卫视", Read::StartUp, KeyUse::ChannelAddress},
    {"山西卫视", Read::StartUp, KeyUse::ChannelAddress}, {"山东卫视", Read::StartUp, KeyUse::ChannelAddress},
    {"江苏卫视", Read::StartUp, KeyUse::ChannelAddress}, {"江西卫视", Read::StartUp, KeyUse::ChannelAddress},
    {"安徽卫视", Read::StartUp, KeyUse::ChannelAddress}, {"浙江卫视", Read::StartUp, KeyUse::ChannelAddress},
    {"湖北卫视", Read::StartUp, KeyUse::ChannelAddress}, {"湖南卫视", Read::StartUp, KeyUse::ChannelAddress},
    {"福建卫视", Read::StartUp, KeyUse::ChannelAddress}, {"广东卫视", Read::StartUp, KeyUse::ChannelAddress},
    {"广西卫视", Read::StartUp, KeyUse::ChannelAddress}, {"海南卫视", Read::StartUp, KeyUse::ChannelAddress},
    {"贵州卫视", Read::StartUp, KeyUse::ChannelAddress}, {"四川卫视", Read::StartUp, KeyUse::ChannelAddress},
    {"云南卫视", Read::StartUp, KeyUse::ChannelAddress}, {"甘肃卫视", Read::StartUp, KeyUse::ChannelAddress},
    {"宁夏卫视", Read::StartUp, KeyUse::ChannelAddress}, {"陕西卫视", Read::StartUp, KeyUse::ChannelAddress},
    {"黑龙卫视", Read::StartUp, KeyUse::ChannelAddress}, {"吉林卫视", Read::StartUp, KeyUse::ChannelAddress},
    {"辽宁卫视", Read::StartUp, KeyUse::ChannelAddress}, {"内蒙卫视", Read::StartUp, KeyUse::ChannelAddress},
    {"青海卫视", Read::StartUp, KeyUse::ChannelAddress}, {"西藏卫视", Read::StartUp, KeyUse::ChannelAddress},
    {"新疆卫视", Read::StartUp, KeyUse::ChannelAddress}, {"赤", Read::StartUp, KeyUse::ChannelAddress},
    {"橙", Read::StartUp, KeyUse::ChannelAddress},       {"黄", Read::StartUp, KeyUse::ChannelAddress},
    {"绿", Read::StartUp, KeyUse::ChannelAddress},       {"青", Read::StartUp, KeyUse::ChannelAddress},
    {"蓝", Read::StartUp, KeyUse::ChannelAddress},       {"紫", Read::StartUp, KeyUse::ChannelAddress},
    {"壹", Read::StartUp, KeyUse::ChannelAddress},       {"贰", Read::StartUp, KeyUse::ChannelAddress},
    {"叁", Read::StartUp, KeyUse::ChannelAddress},       {"肆", Read::StartUp, KeyUse::ChannelAddress},
    {"伍", Read::StartUp, KeyUse::ChannelAddress},       {"陆", Read::StartUp, KeyUse::ChannelAddress},
    {"柒", Read::StartUp, KeyUse::ChannelAddress},       {"点播引擎", Read::StartUp, KeyUse::Link},
    {"软件升级", Read::StartUp, KeyUse::Link},           {"作者频道", Read::StartUp, KeyUse::Link},
    {"智能识别", Read::StartUp, KeyUse::Switch},         {"解除封印", Read::StartUp, KeyUse::Switch},
    {"施展咒语", Read::StartUp, KeyUse::PageAddress},    {"官网论坛", Read::StartUp, KeyUse::Link},
    {"智能公告", Read::NoticeBoard, KeyUse::Notice},     {"智能链接", Read::NoticeBoard, KeyUse::Link},
    {"官方网站", Read::NoticeBoard, KeyUse::Link},       {"智变公告", Read::RemoteControl, KeyUse::Notice},
    {"智变链接", Read::RemoteControl, KeyUse::Link},     {"作者空间", Read::RemoteControl, KeyUse::Link},
    {"上网", Read::RemoteControl, KeyUse::Link},         {"广播", Read::RemoteControl, KeyUse::Link},
    {"报纸", Read::RemoteControl, KeyUse::Link},         {"音乐", Read::RemoteControl, KeyUse::Link},
    {"推荐", Read::RemoteControl, KeyUse::Link},
}};

// Index of a key in kKeys; nullopt for a spelling that is not a key (a page's or a user's text).
constexpr std::optional<std::size_t> find_key(std::string_view utf8_key) {
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        if (kKeys[i].key == utf8_key)
            return i;
    return std::nullopt;
}

// A key the program names in its source. It is made from its spelling at compile time only, so a
// misspelt key does not compile ("unknown directory key" in the compiler's notes).
class DirectoryKey {
public:
    consteval DirectoryKey(const char *utf8_key) : index_(index_of(utf8_key)) {}
    consteval DirectoryKey(std::string_view utf8_key) : index_(index_of(utf8_key)) {}

    // The key at an index of kKeys, for code that walks the table.
    static constexpr DirectoryKey at(std::size_t index) { return DirectoryKey(index, 0); }

    constexpr std::size_t index() const { return index_; }
    constexpr std::string_view name() const { return kKeys[index_].key; }
    constexpr operator std::string_view() const { return name(); }

    friend constexpr bool operator==(DirectoryKey key, std::string_view utf8_key) { return key.name() == utf8_key; }
    template <class Stream> friend Stream &operator<<(Stream &out, DirectoryKey key) {
        out << key.name();
        return out;
    }

private:
    constexpr DirectoryKey(std::size_t index, int) : index_(index) {}

    static consteval std::size_t index_of(std::string_view utf8_key) {
        const std::optional<std::size_t> index = find_key(utf8_key);
        if (!index)
            throw "unknown directory key";
        return *index;
    }

    std::size_t index_;
};

// What the portal does with the value of a key.
constexpr KeyUse use_of(DirectoryKey key) {
    return kKeys[key.index()].use;
}

// The keys of one read, in lookup order.
std::span<const KeyInfo> keys_of(Read read);

} // namespace tv::directory
