#pragma once
// The 81 directory keys, grouped by the read that looks them up, each group in lookup order.
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace tv::directory {

enum class Read { StartUp, NoticeBoard, RemoteControl };

struct KeyInfo {
    std::string_view key; // UTF-8 spelling; the page holds it in GBK
    Read read;
};

inline constexpr std::array<KeyInfo, 81> kKeys{{
    {"水平扫描", Read::StartUp},
    {"垂直扫描", Read::StartUp},
    {"央视综合", Read::StartUp},
    {"央视经济", Read::StartUp},
    {"央视歌曲", Read::StartUp},
    {"央视国际", Read::StartUp},
    {"央视体育", Read::StartUp},
    {"央视电影", Read::StartUp},
    {"央视军农", Read::StartUp},
    {"央视剧场", Read::StartUp},
    {"央视记录", Read::StartUp},
    {"央视科教", Read::StartUp},
    {"央视戏曲", Read::StartUp},
    {"央视社会", Read::StartUp},
    {"央视新闻", Read::StartUp},
    {"央视少儿", Read::StartUp},
    {"央视音乐", Read::StartUp},
    {"信息通道", Read::StartUp},
    {"北京卫视", Read::StartUp},
    {"天津卫视", Read::StartUp},
    {"上海卫视", Read::StartUp},
    {"重庆卫视", Read::StartUp},
    {"河北卫视", Read::StartUp},
    {"河南卫视", Read::StartUp},
    {"山西卫视", Read::StartUp},
    {"山东卫视", Read::StartUp},
    {"江苏卫视", Read::StartUp},
    {"江西卫视", Read::StartUp},
    {"安徽卫视", Read::StartUp},
    {"浙江卫视", Read::StartUp},
    {"湖北卫视", Read::StartUp},
    {"湖南卫视", Read::StartUp},
    {"福建卫视", Read::StartUp},
    {"广东卫视", Read::StartUp},
    {"广西卫视", Read::StartUp},
    {"海南卫视", Read::StartUp},
    {"贵州卫视", Read::StartUp},
    {"四川卫视", Read::StartUp},
    {"云南卫视", Read::StartUp},
    {"甘肃卫视", Read::StartUp},
    {"宁夏卫视", Read::StartUp},
    {"陕西卫视", Read::StartUp},
    {"黑龙卫视", Read::StartUp},
    {"吉林卫视", Read::StartUp},
    {"辽宁卫视", Read::StartUp},
    {"内蒙卫视", Read::StartUp},
    {"青海卫视", Read::StartUp},
    {"西藏卫视", Read::StartUp},
    {"新疆卫视", Read::StartUp},
    {"赤", Read::StartUp},
    {"橙", Read::StartUp},
    {"黄", Read::StartUp},
    {"绿", Read::StartUp},
    {"青", Read::StartUp},
    {"蓝", Read::StartUp},
    {"紫", Read::StartUp},
    {"壹", Read::StartUp},
    {"贰", Read::StartUp},
    {"叁", Read::StartUp},
    {"肆", Read::StartUp},
    {"伍", Read::StartUp},
    {"陆", Read::StartUp},
    {"柒", Read::StartUp},
    {"点播引擎", Read::StartUp},
    {"软件升级", Read::StartUp},
    {"作者频道", Read::StartUp},
    {"智能识别", Read::StartUp},
    {"解除封印", Read::StartUp},
    {"施展咒语", Read::StartUp},
    {"官网论坛", Read::StartUp},
    {"智能公告", Read::NoticeBoard},
    {"智能链接", Read::NoticeBoard},
    {"官方网站", Read::NoticeBoard},
    {"智变公告", Read::RemoteControl},
    {"智变链接", Read::RemoteControl},
    {"作者空间", Read::RemoteControl},
    {"上网", Read::RemoteControl},
    {"广播", Read::RemoteControl},
    {"报纸", Read::RemoteControl},
    {"音乐", Read::RemoteControl},
    {"推荐", Read::RemoteControl},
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

// The keys of one read, in lookup order.
std::span<const KeyInfo> keys_of(Read read);

} // namespace tv::directory
