#include "page_check.h"

#include "core/gbk_convert.h"
#include "core/gbk_search.h"
#include "core/number_text.h"
#include "core/text.h"
#include "directory/directory_keys.h"
#include "directory/page.h"
#include "directory/value_rules.h"
#include "key_use.h"
#include "messages.h"
#include "near_miss.h"
#include "page_dump.h"
#include "platform/http_limits.h"
#include "value_slips.h"

#include <algorithm>
#include <optional>
#include <set>

namespace tv::tvdir {

namespace {

using platform::kBodyCap;

constexpr std::size_t kInvalidOffsetsListed = 20;
constexpr std::size_t kMissingKeysNamed = 5;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kStartMarker = "////开始";
constexpr std::string_view kEndMarker = "////结束";

// A finding while the check runs: where it stands as a byte offset into the body.
struct Raw {
    std::size_t offset;
    std::string tag;
    std::string detail;
    bool warning = false;
};

// Turns byte offsets into 1-based lines and byte columns.
class Positions {
public:
    explicit Positions(std::string_view body) {
        for (std::size_t i = 0; i < body.size(); ++i)
            if (body[i] == '\n')
                line_ends_.push_back(i);
    }
    Finding finding(Raw raw) const {
        const auto after = std::lower_bound(line_ends_.begin(), line_ends_.end(), raw.offset);
        const std::size_t line = static_cast<std::size_t>(after - line_ends_.begin()) + 1;
        const std::size_t line_start = line == 1 ? 0 : line_ends_[line - 2] + 1;
        return {std::move(raw.tag), std::move(raw.detail), line, raw.offset - line_start + 1, raw.warning};
    }
    std::string where(std::size_t offset) const {
        const Finding f = finding({offset, {}, {}});
        return tr("line {1}", {std::to_string(f.line)});
    }

private:
    std::vector<std::size_t> line_ends_;
};

std::string lead_of(std::string_view gbk_key) {
    return concat({"<p>", gbk_key, "="});
}

// Offset of every entry of a lead in the section, found as the search walks: each one from the
// end of the previous lead on.
std::vector<std::size_t> entries_of(std::string_view section, std::string_view lead) {
    std::vector<std::size_t> at;
    std::size_t from = 0;
    while (const auto hit = gbk_find(section.substr(from), lead)) {
        at.push_back(from + *hit);
        from += *hit + lead.size();
    }
    return at;
}

// Every key's entries and where values end, found once for the whole section: a page whose
// entries run into each other for megabytes then costs a few walks over it, not one per key and
// per pair of keys.
struct SectionEntries {
    explicit SectionEntries(std::string_view section) : ends(section) {
        for (const directory::KeyInfo &k : directory::kKeys) {
            leads.push_back(lead_of(gbk(k.key)));
            entries.push_back(entries_of(section, leads.back()));
        }
    }
    directory::EntryEnds ends;
    std::vector<std::string> leads;                // per key of kKeys
    std::vector<std::vector<std::size_t>> entries; // per key of kKeys, ascending
};

// The first known key whose entry starts inside the value [start, end) of the section: the
// value's "</p>" was forgotten.
std::optional<std::string_view> entry_inside(const SectionEntries &index, std::size_t start, std::size_t end) {
    for (std::size_t k = 0; k < directory::kKeys.size(); ++k) {
        const auto &at = index.entries[k];
        const auto first = std::lower_bound(at.begin(), at.end(), start);
        if (first != at.end() && *first + index.leads[k].size() <= end)
            return directory::kKeys[k].key;
    }
    return std::nullopt;
}

bool is_ascii_alnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Offset and text of the first character reference in a value ("&amp;", "&#38;", "&#x26;").
std::optional<std::pair<std::size_t, std::string_view>> character_reference(std::string_view value) {
    constexpr std::size_t kLongestName = 32;
    for (std::size_t at = value.find('&'); at != std::string_view::npos; at = value.find('&', at + 1)) {
        std::size_t i = at + 1;
        if (i < value.size() && value[i] == '#')
            ++i;
        const std::size_t name = i;
        while (i < value.size() && i - name <= kLongestName && is_ascii_alnum(value[i]))
            ++i;
        if (i > name && i < value.size() && value[i] == ';')
            return std::pair{at, value.substr(at, i + 1 - at)};
    }
    return std::nullopt;
}

bool is_blank_or_break(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether a switch value that reads as off says 0 in so many words: "0", "0.0", "+0", "０".
bool explicit_zero(std::string_view gbk_value) {
    const NumberInText found = find_number(gbk_value);
    std::string_view number = found.number();
    if (number.starts_with('+') || number.starts_with('-'))
        number.remove_prefix(1);
    return found.found() && number.find_first_not_of("0.") == std::string_view::npos &&
           found.after().find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
}

// Blanks and line breaks around or inside an address: the browser takes line breaks and tabs out
// and requests something else than what is written; a blank before the scheme makes the value no
// web address, and one after it reaches the player page as %20.
void check_address_blanks(std::string_view utf8_key, std::string_view value, std::size_t value_offset,
                          std::vector<Raw> &out) {
    const auto line_break = value.find_first_of("\r\n\t");
    if (line_break != std::string_view::npos) {
        out.push_back({value_offset + line_break, "line-break-in-address",
                       tr("{1}: the browser takes line breaks and tabs out of the address, so the address requested is "
                          "not the one written: write the value on one line",
                          {utf8_key})});
        return;
    }
    std::size_t trailing = value.size();
    while (trailing > 0 && is_blank_or_break(value[trailing - 1]))
        --trailing;
    if (trailing < value.size())
        out.push_back({value_offset + trailing, "blank-in-address",
                       tr("{1}: a blank ends the value and stays in the address (a space reaches the player page as "
                          "%20): remove it",
                          {utf8_key})});
}

// `runs_on`: the value swallowed the entries after it, so what lies in it is not the maintainer's value.
// `named`: keys whose entry the value holds written into it, which are so not missing.
void check_value(std::string_view utf8_key, std::string_view value, std::size_t value_offset, std::size_t entry_offset,
                 bool runs_on, std::vector<Raw> &out, std::set<std::string_view> &named) {
    const std::string shown = concat({utf8_key, "=", shown_value(value)});
    const KeyUse use = use_of(utf8_key);
    // A value that swallowed the entries after it is the maintainer's only on its first line, up to
    // the first of them: what follows is the page's other text.
    const std::string_view own =
        runs_on ? value.substr(0, std::min(value.find("<p>"), value.find_first_of("\r\n"))) : value;
    for (ValueSlip &slip : value_slips(utf8_key, own, holds_address(use) && directory::is_web_address(value))) {
        if (!slip.named_key.empty())
            named.insert(slip.named_key);
        out.push_back({value_offset + slip.offset, std::move(slip.tag), std::move(slip.detail), slip.warning});
    }
    if (use == KeyUse::Switch) {
        // An empty switch reads as 0 and so is off, but an explicit 0 says that on purpose; an
        // empty value is reported apart from text that is not a number.
        if (value.empty())
            out.push_back({entry_offset, "switch-empty", std::string(utf8_key)});
        else if (!begins_with_number(value))
            out.push_back({value_offset, "switch-not-a-number", shown});
        else if (!directory::switch_on(value, "0") && !explicit_zero(value))
            out.push_back(
                {value_offset, "switch-reads-off",
                 tr("{1} reads as off (on is a number above 0.0000001): write 1 for on, 0 for off", {shown})});
        return;
    }
    if (!holds_address(use))
        return;
    // Channel values are the start of an address, so the same scheme rule holds for them.
    if (!directory::is_web_address(value)) {
        std::size_t lead = 0;
        while (lead < value.size() && is_blank_or_break(value[lead]))
            ++lead;
        const bool blank_before = lead > 0 && directory::is_web_address(value.substr(lead));
        out.push_back({value_offset, "not-a-web-address",
                       value.empty()  ? tr("{1} (empty)", {shown})
                       : blank_before ? tr("{1} (a blank stands before the address: remove it)", {shown})
                                      : shown});
        return;
    }
    if (!runs_on)
        check_address_blanks(utf8_key, value, value_offset, out);
    if (const auto reference = character_reference(value))
        out.push_back({value_offset + reference->first, "character-reference",
                       tr("{1}: {2} stays in the address as it is written; the portal does not decode it",
                          {utf8_key, reference->second}),
                       true});
}

// Checks one key's entries; returns whether the key has one.
bool check_key(std::string_view section, std::size_t section_offset, std::size_t key, const SectionEntries &index,
               const Positions &positions, std::vector<Raw> &out, std::set<std::string_view> &named) {
    const std::string_view utf8_key = directory::kKeys[key].key;
    const std::vector<std::size_t> &entries = index.entries[key];
    if (entries.empty())
        return false;
    const std::size_t at = entries.front();
    const std::size_t start = at + index.leads[key].size();
    const auto close = index.ends.end_from(start);
    if (!close)
        out.push_back({section_offset + at, "unclosed-entry", std::string(utf8_key)});
    if (entries.size() > 1)
        out.push_back({section_offset + entries[1], "duplicate-key",
                       tr("{1} ({2} entries, the first counts: {3})",
                          {utf8_key, std::to_string(entries.size()), positions.where(section_offset + at)})});
    if (!close)
        return true;
    const std::string_view value = section.substr(start, *close - start);
    const auto inner = entry_inside(index, start, *close);
    if (inner)
        out.push_back(
            {section_offset + at, "entry-inside-value", tr("{1} (its value runs into <p>{2}=)", {utf8_key, *inner})});
    check_value(utf8_key, value, section_offset + start, section_offset + at, inner.has_value(), out, named);
    return true;
}

void check_gbk(std::string_view text, std::size_t from, std::vector<Raw> &out) {
    std::size_t invalid = 0;
    std::size_t first = 0;
    for (std::size_t i = from; i < text.size();) {
        const std::size_t length = valid_gbk_sequence_length(text.substr(i));
        if (length != 0) {
            i += length;
            continue;
        }
        static constexpr char kHex[] = "0123456789ABCDEF";
        const auto byte = static_cast<unsigned char>(text[i]);
        if (invalid == 0)
            first = i;
        if (invalid < kInvalidOffsetsListed)
            out.push_back({i, "invalid-gbk",
                           tr("byte 0x{1} (offset {2} counted from 0)",
                              {std::string{kHex[byte >> 4], kHex[byte & 0xF]}, std::to_string(i)})});
        ++invalid;
        ++i;
    }
    if (invalid > 0)
        out.push_back(
            {first, "invalid-gbk-count", invalid == 1 ? tr("1 byte") : tr("{1} bytes", {std::to_string(invalid)})});
}

// Offset of the first character beyond ASCII when all of text is valid UTF-8 and has one.
std::optional<std::size_t> first_utf8_character(std::string_view text) {
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8_sequence_length(text.substr(i));
        if (n == 0)
            return std::nullopt;
        if (n > 1 && !first)
            first = i;
        i += n;
    }
    return first;
}

bool all_gbk(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = valid_gbk_sequence_length(text.substr(i));
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

// iconv stops at the byte-order mark, which GBK has no character for: the recipe leaves it out first.
constexpr std::string_view kUtf8WithBom = message_id(
    "the page is UTF-8 (it starts with a UTF-8 byte-order mark); the portal reads GBK and finds neither marker nor "
    "key: convert the page without its byte-order mark (tail -c +4 directory.htm | iconv -f UTF-8 -t GBK > "
    "directory.gbk.htm, see the guide)");
constexpr std::string_view kUtf8 = message_id("the page is UTF-8; the portal reads GBK and finds neither marker nor "
                                              "key: convert the page (iconv -f UTF-8 -t GBK, see the guide)");

// An encoding the portal cannot read. Returns true when that is the whole story: every other
// finding would only follow from it.
bool check_encoding(std::string_view text, std::vector<Raw> &out) {
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
        out.push_back({0, "encoding",
                       tr("the page is UTF-16 (it starts with the byte-order mark {1}); the portal reads GBK: "
                          "convert the page (iconv -f UTF-16 -t GBK)",
                          {text[0] == '\xFF' ? "FF FE" : "FE FF"})});
        return true;
    }
    const bool bom = text.starts_with(kUtf8Bom);
    const std::string_view rest = bom ? text.substr(kUtf8Bom.size()) : text;
    const auto first = first_utf8_character(rest);
    const bool gbk_markers = gbk_find(rest, gbk(kStartMarker)).has_value();
    if (first && (bom || !gbk_markers || !all_gbk(rest))) {
        out.push_back({bom ? 0 : *first, "encoding", tr(bom ? kUtf8WithBom : kUtf8)});
        return true;
    }
    if (bom)
        out.push_back({0, "encoding",
                       tr("the page starts with a UTF-8 byte-order mark (EF BB BF) before GBK text; the portal "
                          "takes it for text: save the page without it (tail -c +4 directory.htm > "
                          "directory.new.htm)")});
    return false;
}

// The marker problems; returns whether the section can be read.
bool check_markers(std::string_view text, const Positions &positions, const PastCap &past, std::vector<Raw> &out) {
    // A marker that stands past the cap: where, in words that say why it is not read.
    const auto past_the_cap = [&](const std::optional<MarkerPlace> &marker, std::string_view name) {
        return tr(" in the first {1} MiB, which is all the portal reads, so it reads no entry; {2} stands past "
                  "them, at byte {3} (line {4})",
                  {std::to_string(kBodyCap / (1024 * 1024)), name, std::to_string(marker->offset),
                   std::to_string(marker->line)});
    };
    const std::string &start_marker = gbk(kStartMarker);
    const std::string &end_marker = gbk(kEndMarker);
    const auto start = gbk_find(text, start_marker);
    const auto first_end = gbk_find(text, end_marker);
    if (!start) {
        out.push_back({0, "missing-start-marker",
                       past.cut && past.start_marker
                           ? tr("no {1}", {kStartMarker}) + past_the_cap(past.start_marker, kStartMarker)
                           : tr("no {1} on the page: the portal reads no entry", {kStartMarker})});
        return false;
    }
    if (gbk_find(text.substr(*start + start_marker.size()), end_marker))
        return true;
    if (first_end && *first_end < *start) {
        out.push_back(
            {*first_end, "markers-swapped",
             tr("{1} stands before {2} ({3}); the portal reads from {2} to the first {1} after it, so it reads "
                "no entry",
                {kEndMarker, kStartMarker, positions.where(*start)})});
        return false;
    }
    out.push_back({*start, "missing-end-marker",
                   past.cut && past.end_marker
                       ? tr("no {1} after {2}", {kEndMarker, kStartMarker}) + past_the_cap(past.end_marker, kEndMarker)
                       : tr("no {1} after {2}: the portal reads no entry", {kEndMarker, kStartMarker})});
    return false;
}

void report_missing(const std::vector<std::string_view> &missing, std::size_t offset, bool verbose,
                    std::vector<Raw> &out) {
    if (missing.empty())
        return;
    std::string detail =
        missing.size() == 1 ? tr("1 key has no entry") : tr("{1} keys have no entry", {std::to_string(missing.size())});
    if (verbose || missing.size() <= kMissingKeysNamed) {
        detail += ":";
        for (const auto key : missing)
            detail.append(" ").append(key);
    } else {
        detail += tr(" (--verbose names them; --partial accepts missing channel keys)");
    }
    out.push_back({offset, "missing-keys", detail});
}

} // namespace

std::string line_of(const Finding &finding) {
    std::string line = std::to_string(finding.line) + ":" + std::to_string(finding.column) + ": ";
    if (finding.warning)
        line += "warning: ";
    line += finding.tag;
    if (!finding.detail.empty())
        line += " " + finding.detail;
    return line;
}

bool begins_with_number(std::string_view gbk_value) {
    return find_number(gbk_value).found();
}

bool has_errors(const std::vector<Finding> &findings) {
    return std::any_of(findings.begin(), findings.end(), [](const Finding &f) { return !f.warning; });
}

std::vector<Finding> check_page(std::string_view body, const CheckOptions &options) {
    std::vector<Raw> raw;
    const Positions positions(body);
    const std::string_view text = text_of_bytes(body);

    if (options.http_status != 0 && options.http_status != 200)
        raw.push_back({0, "http-status",
                       tr("the address answered HTTP {1}; the portal reads that answer's body as the page",
                          {std::to_string(options.http_status)})});

    if (options.past_cap.cut)
        raw.push_back({0, "page-cut", cap_note(options.past_cap, kBodyCap), true});

    if (check_encoding(text, raw)) {
        std::vector<Finding> out;
        out.reserve(raw.size());
        for (auto &r : raw)
            out.push_back(positions.finding(std::move(r)));
        return out;
    }

    if (text.size() < body.size() && gbk_find(body.substr(text.size()), gbk(kEndMarker)))
        raw.push_back({text.size(), "zero-byte",
                       tr("the page text ends at this zero byte (offset {1}), before the end marker",
                          {std::to_string(text.size())})});

    if (check_markers(text, positions, options.past_cap, raw)) {
        const std::string_view section = directory::marked_section(body);
        const auto section_offset = static_cast<std::size_t>(section.data() - body.data());
        std::set<std::string_view> explained;
        for (NearMiss &miss : near_misses(section)) {
            explained.insert(miss.meant_key);
            raw.push_back({section_offset + miss.offset, std::move(miss.tag), std::move(miss.detail)});
        }
        std::vector<std::string_view> missing;
        const SectionEntries index(section);
        std::vector<bool> has_entry(directory::kKeys.size());
        for (std::size_t key = 0; key < directory::kKeys.size(); ++key)
            has_entry[key] = check_key(section, section_offset, key, index, positions, raw, explained);
        for (std::size_t key = 0; key < directory::kKeys.size(); ++key) {
            const directory::KeyInfo &k = directory::kKeys[key];
            if (has_entry[key] || explained.contains(k.key))
                continue;
            if (!(options.partial && use_of(k.key) == KeyUse::ChannelAddress))
                missing.push_back(k.key);
        }
        report_missing(missing, section_offset + section.size(), options.verbose, raw);
    }

    check_gbk(text, text.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0, raw);

    std::stable_sort(raw.begin(), raw.end(), [](const Raw &a, const Raw &b) { return a.offset < b.offset; });
    std::vector<Finding> out;
    out.reserve(raw.size());
    for (auto &r : raw)
        out.push_back(positions.finding(std::move(r)));
    return out;
}

} // namespace tv::tvdir
