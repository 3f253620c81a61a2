#include "channel_aliases.h"

#include "playback/channels.h"

#include <array>

namespace tv::tvdir {

namespace {

// Left out wherever they stand.
constexpr auto kIgnored = std::to_array<std::string_view>(
    {" ", "\t", "\xE3\x80\x80" /* 　 */, "-", "_", ".", "\xC2\xB7" /* · */, "\xE3\x83\xBB" /* ・ */});
// Quality marks taken off the end, as often as they stand there.
constexpr auto kQualityWords =
    std::to_array<std::string_view>({"FHD", "UHD", "HD", "SD", "4K", "8K", "高清", "超清", "标清", "蓝光"});
constexpr auto kBrackets =
    std::to_array<std::pair<std::string_view, std::string_view>>({{"(", ")"}, {"[", "]"}, {"（", "）"}, {"【", "】"}});

// Takes one quality mark off the end of an upper-case form; false when there is none.
bool drop_quality_mark(std::string &form) {
    for (const auto &[open, close] : kBrackets) {
        if (!form.ends_with(close))
            continue;
        const auto at = form.rfind(open);
        if (at != std::string::npos && at > 0) {
            form.erase(at);
            return true;
        }
    }
    for (const std::string_view word : kQualityWords)
        if (form.size() > word.size() && form.ends_with(word)) {
            form.erase(form.size() - word.size());
            return true;
        }
    return false;
}

bool plays_a_channel(std::string_view key) {
    return playback::is_channel_key(key) || key == "信息通道";
}

} // namespace

std::string alias_form(std::string_view utf8_name) {
    if (utf8_name.size() > 3 && (utf8_name.ends_with(".cn") || utf8_name.ends_with(".CN")))
        utf8_name.remove_suffix(3);
    std::string form;
    form.reserve(utf8_name.size());
    while (!utf8_name.empty()) {
        bool skipped = false;
        for (const std::string_view ignored : kIgnored)
            if (utf8_name.starts_with(ignored)) {
                utf8_name.remove_prefix(ignored.size());
                skipped = true;
                break;
            }
        if (skipped)
            continue;
        const char c = utf8_name.front();
        form += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        utf8_name.remove_prefix(1);
    }
    // Brackets and quality words may follow each other: "CCTV-1 HD (1080p)".
    while (drop_quality_mark(form))
        while (!form.empty() && form.back() == ' ')
            form.pop_back();
    return form;
}

std::optional<directory::DirectoryKey> channel_key_of(std::string_view utf8_name) {
    const std::string form = alias_form(utf8_name);
    if (form.empty())
        return std::nullopt;
    for (std::size_t i = 0; i < directory::kKeys.size(); ++i)
        if (plays_a_channel(directory::kKeys[i].key) && alias_form(directory::kKeys[i].key) == form)
            return directory::DirectoryKey::at(i);
    for (const ChannelAlias &alias : kChannelAliases)
        if (alias_form(alias.name) == form)
            return alias.key;
    return std::nullopt;
}

} // namespace tv::tvdir
