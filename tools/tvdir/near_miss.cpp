#include "near_miss.h"

#include "channel_aliases.h"
#include "core/gbk_convert.h"
#include "directory/directory_keys.h"
#include "page_dump.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace tv::tvdir {

namespace {

// Traditional forms of the characters of the key table that have one, and their simplified forms.
constexpr auto kTraditional = std::to_array<std::pair<std::string_view, std::string_view>>({
    {"掃", "扫"}, {"視", "视"}, {"綜", "综"}, {"經", "经"}, {"濟", "济"}, {"國", "国"}, {"際", "际"}, {"體", "体"},
    {"電", "电"}, {"軍", "军"}, {"農", "农"}, {"劇", "剧"}, {"場", "场"}, {"記", "记"}, {"錄", "录"}, {"戲", "戏"},
    {"會", "会"}, {"聞", "闻"}, {"兒", "儿"}, {"樂", "乐"}, {"衛", "卫"}, {"慶", "庆"}, {"東", "东"}, {"蘇", "苏"},
    {"廣", "广"}, {"貴", "贵"}, {"雲", "云"}, {"肅", "肃"}, {"寧", "宁"}, {"陝", "陕"}, {"龍", "龙"}, {"遼", "辽"},
    {"內", "内"}, {"黃", "黄"}, {"綠", "绿"}, {"藍", "蓝"}, {"貳", "贰"}, {"參", "叁"}, {"叄", "叁"}, {"陸", "陆"},
    {"點", "点"}, {"軟", "软"}, {"級", "级"}, {"頻", "频"}, {"識", "识"}, {"別", "别"}, {"語", "语"}, {"網", "网"},
    {"論", "论"}, {"壇", "坛"}, {"鏈", "链"}, {"變", "变"}, {"間", "间"}, {"報", "报"}, {"紙", "纸"}, {"薦", "荐"},
});

constexpr std::size_t kMaxKeyBytes = 40; // of the text between the tag and '=' (GBK)
constexpr std::size_t kMaxTagBytes = 200;
constexpr std::size_t kMaxDistance = 2;

// UTF-8 text split into its characters.
std::vector<std::string_view> characters(std::string_view utf8) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = 1;
        while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80)
            ++n;
        out.push_back(utf8.substr(i, n));
        i += n;
    }
    return out;
}

std::size_t edit_distance(const std::vector<std::string_view> &a, const std::vector<std::string_view> &b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

bool is_known(std::string_view utf8_key) {
    return std::any_of(directory::kKeys.begin(), directory::kKeys.end(),
                       [&](const directory::KeyInfo &k) { return k.key == utf8_key; });
}

// Length of the blank (space, tab, ideographic space) that starts text, or 0.
std::size_t blank_at(std::string_view text) {
    if (!text.empty() && (text[0] == ' ' || text[0] == '\t'))
        return 1;
    return text.starts_with("\xA1\xA1") ? 2 : 0;
}

// An entry-like tag at the start of text: "<p" or "<P", then ">" or attributes up to ">".
// Returns the tag's length, or 0.
std::size_t tag_length(std::string_view text) {
    if (text.size() < 3 || text[0] != '<' || (text[1] != 'p' && text[1] != 'P'))
        return 0;
    if (text[2] == '>')
        return 3;
    if (text[2] != ' ' && text[2] != '\t')
        return 0;
    const std::size_t close = text.substr(0, kMaxTagBytes).find('>');
    if (close == std::string_view::npos || text.substr(0, close).find('<', 1) != std::string_view::npos)
        return 0;
    return close + 1;
}

struct Sign {
    std::size_t at;     // offset of the sign after the tag
    std::size_t length; // 1 for '=', 2 for '＝'
};

// The first '=' or '＝' after a tag, walking characters; none when a tag or quote comes first.
// Line breaks may stand in between: an entry split over lines is still one the maintainer meant.
std::optional<Sign> sign_after(std::string_view text) {
    for (std::size_t i = 0; i < text.size() && i <= kMaxKeyBytes;) {
        const char c = text[i];
        if (c == '=')
            return Sign{i, 1};
        if (text.substr(i).starts_with("\xA3\xBD"))
            return Sign{i, 2};
        if (c == '<' || c == '>' || c == '"')
            return std::nullopt;
        i += std::max<std::size_t>(1, valid_gbk_sequence_length(text.substr(i)));
    }
    return std::nullopt;
}

bool is_line_break(char c) {
    return c == '\r' || c == '\n';
}

// The key with every blank and line break left out, walking characters.
std::string squeezed(std::string_view raw_key) {
    std::string out;
    for (std::size_t i = 0; i < raw_key.size();) {
        if (const std::size_t n = blank_at(raw_key.substr(i))) {
            i += n;
            continue;
        }
        if (is_line_break(raw_key[i])) {
            ++i;
            continue;
        }
        const std::size_t n = std::max<std::size_t>(1, valid_gbk_sequence_length(raw_key.substr(i)));
        out.append(raw_key.substr(i, n));
        i += n;
    }
    return out;
}

} // namespace

std::string simplified(std::string_view utf8_key) {
    std::string out;
    for (const std::string_view c : characters(utf8_key)) {
        std::string_view simple = c;
        for (const auto &[traditional, simplified_form] : kTraditional) {
            if (traditional == c) {
                simple = simplified_form;
                break;
            }
        }
        out += simple;
    }
    return out;
}

std::string_view nearest_key(std::string_view utf8_name) {
    const auto name = characters(utf8_name);
    std::string_view best;
    std::size_t best_distance = kMaxDistance + 1;
    for (const directory::KeyInfo &k : directory::kKeys) {
        const auto key = characters(k.key);
        const std::size_t d = edit_distance(name, key);
        if (d < best_distance && d < name.size() && d < key.size()) {
            best = k.key;
            best_distance = d;
        }
    }
    return best;
}

namespace {
// The key a written key was meant as: itself or its simplified form when known, the key of a
// channel's other name, else the nearest key; empty when none is near.
std::string_view meant_key(const std::string &utf8_key, const std::string &plain) {
    if (is_known(utf8_key) || is_known(plain))
        return directory::kKeys[*directory::find_key(is_known(utf8_key) ? utf8_key : plain)].key;
    if (const auto alias = channel_key_of(plain))
        return alias->name();
    return plain.empty() ? std::string_view() : nearest_key(plain);
}

// What an entry start does differently from "<p>key=": (finding tag, why), in the order reported.
using Faults = std::vector<std::pair<std::string_view, std::string>>;

Faults form_faults(std::string_view rest, std::size_t tag, std::size_t sign_length, std::string_view raw_key,
                   std::size_t key_size) {
    Faults faults;
    if (rest[1] == 'P')
        faults.emplace_back("upper-case-tag", "an entry starts with lower-case <p>");
    if (tag > 3)
        faults.emplace_back("tag-attributes", "an entry starts with a bare <p>, without attributes");
    if (std::any_of(raw_key.begin(), raw_key.end(), is_line_break))
        faults.emplace_back("line-break-in-entry", "<p>, the key and = must stand on one line");
    else if (key_size != raw_key.size())
        faults.emplace_back("blank-around-key", "no blank may stand between <p>, the key and =");
    if (sign_length == 2)
        faults.emplace_back("full-width-equals", "the sign must be the ASCII =, not the full-width ＝");
    return faults;
}

// Why a key that is not known was not read as the key `reads`.
void add_key_fault(Faults &faults, const std::string &key, const std::string &utf8_key, const std::string &plain,
                   const std::string &reads) {
    if (is_known(utf8_key))
        return;
    std::string why = escaped_utf8(key);
    if (is_known(plain))
        faults.emplace_back("traditional-key", "the key is written in traditional characters");
    else if (channel_key_of(plain))
        faults.emplace_back(
            "channel-name-as-key",
            why.append(" is what the channel is called, not its key: write <p>").append(reads).append("="));
    else
        faults.emplace_back("unknown-key", why.append(" is not a key; the nearest key is ").append(reads));
}

} // namespace

std::vector<NearMiss> near_misses(std::string_view section) {
    std::vector<NearMiss> out;
    for (std::size_t i = 0; i < section.size();) {
        const std::string_view rest = section.substr(i);
        const std::size_t tag = tag_length(rest);
        const auto sign = tag ? sign_after(rest.substr(tag)) : std::nullopt;
        if (!sign) {
            i += std::max<std::size_t>(1, valid_gbk_sequence_length(rest));
            continue;
        }
        const std::string_view raw_key = rest.substr(tag, sign->at);
        const std::string key = squeezed(raw_key);
        const std::string utf8_key = utf8_from_gbk(key);
        const std::string plain = simplified(utf8_key);
        const std::string_view meant = meant_key(utf8_key, plain);

        const bool exact =
            tag == 3 && rest[1] == 'p' && key.size() == raw_key.size() && sign->length == 1 && is_known(utf8_key);
        if (!meant.empty() && !exact) {
            const std::string shown = escaped_utf8(rest.substr(0, tag + sign->at + sign->length));
            const std::string reads(meant);
            Faults faults = form_faults(rest, tag, sign->length, raw_key, key.size());
            add_key_fault(faults, key, utf8_key, plain, reads);
            for (auto &[name, why] : faults) {
                std::string detail = shown;
                detail.append(" is not read as ").append(reads).append(": ").append(why);
                out.push_back({i, std::string(name), std::move(detail), meant});
            }
        }
        i += tag;
    }
    return out;
}

} // namespace tv::tvdir
