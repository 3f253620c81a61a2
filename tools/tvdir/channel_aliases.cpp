#include "channel_aliases.h"

#include "chinese_forms.h"
#include "directory/channel_table.h"

#include <array>

namespace tv::tvdir {

namespace {

// Left out wherever they stand.
constexpr auto kIgnored = std::to_array<std::string_view>(
    {" ", "\t", "\xE3\x80\x80" /* 　 */, "-", "_", ".", "\xC2\xB7" /* · */, "\xE3\x83\xBB" /* ・ */});
// Quality marks taken off the end, as often as they stand there.
// Marks that stream lists put after a channel's name: quality, codec and backup words (in their
// alias form: upper case, without blanks, dots and dashes).
constexpr auto kQualityWords =
    std::to_array<std::string_view>({"FHD", "UHD", "HD", "SD", "4K", "8K", "高清", "超清", "标清", "蓝光", "HEVC",
                                     "H265", "H264", "AVC", "备用", "备份", "BACKUP"});
constexpr auto kBrackets =
    std::to_array<std::pair<std::string_view, std::string_view>>({{"(", ")"}, {"[", "]"}, {"（", "）"}, {"【", "】"}});

// Resolution and frame-rate marks, in alias form; stream lists write them after the name, often
// without a blank ("北京卫视1080p"), and blanks are gone from the form anyway ("CCTV-1 1080p").
constexpr auto kNumberedMarks =
    std::to_array<std::string_view>({"2160P", "1440P", "1080P", "1080I", "720P", "576P", "576I", "540P", "480P", "360P",
                                     "240P", "25FPS", "30FPS", "50FPS", "60FPS"});

// Takes a numbered mark off the end of an upper-case form, or a backup's number ("备用2" loses
// its "2" here, its word next); false when there is none.
bool drop_numbered_mark(std::string &form) {
    for (const std::string_view mark : kNumberedMarks)
        if (form.size() > mark.size() && form.ends_with(mark)) {
            form.erase(form.size() - mark.size());
            return true;
        }
    std::size_t digits = form.size();
    while (digits > 0 && form[digits - 1] >= '0' && form[digits - 1] <= '9')
        --digits;
    if (digits < form.size() && std::string_view(form).substr(0, digits).ends_with("备用")) {
        form.erase(digits);
        return true;
    }
    return false;
}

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
    return drop_numbered_mark(form);
}

bool plays_a_channel(std::string_view key) {
    return directory::is_channel_key(key) || key == "信息通道";
}

} // namespace

std::string alias_form(std::string_view utf8_name) {
    const std::string folded = simplified(half_width(utf8_name));
    std::string_view rest = folded;
    if (rest.size() > 3 && (rest.ends_with(".cn") || rest.ends_with(".CN")))
        rest.remove_suffix(3);
    std::string form;
    form.reserve(rest.size());
    while (!rest.empty()) {
        bool skipped = false;
        for (const std::string_view ignored : kIgnored)
            if (rest.starts_with(ignored)) {
                rest.remove_prefix(ignored.size());
                skipped = true;
                break;
            }
        if (skipped)
            continue;
        const char c = rest.front();
        form += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        rest.remove_prefix(1);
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
