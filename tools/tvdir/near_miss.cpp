#include "near_miss.h"

#include "channel_aliases.h"
#include "chinese_forms.h"
#include "core/gbk_convert.h"
#include "directory/directory_keys.h"
#include "messages.h"
#include "page_dump.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace tv::tvdir {

namespace {

constexpr std::size_t kMaxKeyBytes = 40; // of the text between the tag and '=' (GBK)
constexpr std::size_t kMaxTagBytes = 200;
constexpr std::size_t kMaxDistance = 2;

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

// GBK full-width forms of the ASCII that entries are made of.
constexpr std::string_view kFullLess = "\xA3\xBC";    // ＜
constexpr std::string_view kFullGreater = "\xA3\xBE"; // ＞
constexpr std::string_view kFullLowerP = "\xA3\xF0";  // ｐ
constexpr std::string_view kFullUpperP = "\xA3\xD0";  // Ｐ
constexpr std::string_view kFullEquals = "\xA3\xBD";  // ＝
constexpr std::string_view kFullColon = "\xA3\xBA";   // ：

struct Tag {
    std::size_t length = 0; // 0: no tag
    bool upper = false;     // P, not p
    bool attributes = false;
    bool full_width = false; // one of its characters is a full-width form
};

// An entry-like tag at the start of text: "<p" or "<P", then ">" or attributes up to ">"; or the
// same made of full-width forms ("＜p＞", "＜ｐ＞", "<ｐ>").
Tag tag_at(std::string_view text) {
    Tag tag;
    std::size_t i = 0;
    const auto take = [&](char ascii, std::string_view full) {
        if (i < text.size() && text[i] == ascii) {
            ++i;
            return true;
        }
        if (text.substr(i).starts_with(full)) {
            i += full.size();
            tag.full_width = true;
            return true;
        }
        return false;
    };
    if (!take('<', kFullLess))
        return {};
    if (take('P', kFullUpperP))
        tag.upper = true;
    else if (!take('p', kFullLowerP))
        return {};
    if (take('>', kFullGreater)) {
        tag.length = i;
        return tag;
    }
    if (tag.full_width || i >= text.size() || (text[i] != ' ' && text[i] != '\t'))
        return {};
    const std::size_t close = text.substr(0, kMaxTagBytes).find('>');
    if (close == std::string_view::npos || text.substr(0, close).find('<', 1) != std::string_view::npos)
        return {};
    tag.length = close + 1;
    tag.attributes = true;
    return tag;
}

enum class SignKind { Equals, FullWidthEquals, Colon, FullWidthColon };

struct Sign {
    std::size_t at;     // offset of the sign after the tag
    std::size_t length; // 1 for '=' and ':', 2 for '＝' and '：'
    SignKind kind;
};

// The first '=', '＝', ':' or '：' after a tag, walking characters; none when a tag or quote
// comes first. Line breaks may stand in between: an entry split over lines is still one the
// maintainer meant.
std::optional<Sign> sign_after(std::string_view text) {
    for (std::size_t i = 0; i < text.size() && i <= kMaxKeyBytes;) {
        const char c = text[i];
        const std::string_view rest = text.substr(i);
        if (c == '=')
            return Sign{i, 1, SignKind::Equals};
        if (c == ':')
            return Sign{i, 1, SignKind::Colon};
        if (rest.starts_with(kFullEquals))
            return Sign{i, 2, SignKind::FullWidthEquals};
        if (rest.starts_with(kFullColon))
            return Sign{i, 2, SignKind::FullWidthColon};
        if (c == '<' || c == '>' || c == '"' || rest.starts_with(kFullLess) || rest.starts_with(kFullGreater))
            return std::nullopt;
        i += std::max<std::size_t>(1, valid_gbk_sequence_length(rest));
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

Faults form_faults(const Tag &tag, SignKind sign, std::string_view raw_key, std::size_t key_size) {
    Faults faults;
    if (tag.full_width)
        faults.emplace_back("full-width-tag", tr("an entry starts with the ASCII <p>, not a full-width ＜p＞ or ｐ"));
    else if (tag.upper)
        faults.emplace_back("upper-case-tag", tr("an entry starts with lower-case <p>"));
    if (tag.attributes)
        faults.emplace_back("tag-attributes", tr("an entry starts with a bare <p>, without attributes"));
    if (std::any_of(raw_key.begin(), raw_key.end(), is_line_break))
        faults.emplace_back("line-break-in-entry", tr("<p>, the key and = must stand on one line"));
    else if (key_size != raw_key.size())
        faults.emplace_back("blank-around-key", tr("no blank may stand between <p>, the key and ="));
    if (sign == SignKind::FullWidthEquals)
        faults.emplace_back("full-width-equals", tr("the sign must be the ASCII =, not the full-width ＝"));
    else if (sign == SignKind::Colon || sign == SignKind::FullWidthColon)
        faults.emplace_back("colon-for-equals", tr("the key is followed by the ASCII =, not a colon"));
    return faults;
}

// Why a key that is not known was not read as the key `reads`.
void add_key_fault(Faults &faults, const std::string &key, const std::string &utf8_key, const std::string &plain,
                   const std::string &reads) {
    if (is_known(utf8_key))
        return;
    std::string why = escaped_utf8(key);
    if (half_width(utf8_key) != utf8_key) {
        faults.emplace_back("full-width-key",
                            tr("{1} is written with full-width letters, digits or signs: write <p>{2}=", {why, reads}));
        return;
    }
    if (is_known(plain)) {
        if (simplified(utf8_key) != utf8_key)
            faults.emplace_back("traditional-key", tr("the key is written in traditional characters"));
    } else if (channel_key_of(plain)) {
        faults.emplace_back("channel-name-as-key",
                            tr("{1} is what the channel is called, not its key: write <p>{2}=", {why, reads}));
    } else {
        faults.emplace_back("unknown-key", tr("{1} is not a key; the nearest key is {2}", {why, reads}));
    }
}

} // namespace

std::vector<NearMiss> near_misses(std::string_view section) {
    std::vector<NearMiss> out;
    for (std::size_t i = 0; i < section.size();) {
        const std::string_view rest = section.substr(i);
        const Tag tag = tag_at(rest);
        const auto sign = tag.length ? sign_after(rest.substr(tag.length)) : std::nullopt;
        if (!sign) {
            i += std::max<std::size_t>(1, valid_gbk_sequence_length(rest));
            continue;
        }
        const std::string_view raw_key = rest.substr(tag.length, sign->at);
        const std::string key = squeezed(raw_key);
        const std::string utf8_key = utf8_from_gbk(key);
        const std::string plain = simplified(half_width(utf8_key));
        const std::string_view meant = meant_key(utf8_key, plain);

        const bool exact = tag.length == 3 && !tag.upper && key.size() == raw_key.size() &&
                           sign->kind == SignKind::Equals && is_known(utf8_key);
        if (!meant.empty() && !exact) {
            const std::string shown = escaped_utf8(rest.substr(0, tag.length + sign->at + sign->length));
            const std::string reads(meant);
            Faults faults = form_faults(tag, sign->kind, raw_key, key.size());
            add_key_fault(faults, key, utf8_key, plain, reads);
            for (auto &[name, why] : faults) {
                std::string detail = tr("{1} is not read as {2}: {3}", {shown, reads, why});
                out.push_back({i, std::string(name), std::move(detail), meant});
            }
        }
        i += tag.length;
    }
    return out;
}

} // namespace tv::tvdir
