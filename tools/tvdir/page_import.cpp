#include "page_import.h"

#include "channel_aliases.h"
#include "core/gbk_convert.h"
#include "core/gbk_search.h"
#include "directory/directory_keys.h"
#include "directory/page.h"
#include "directory/value_rules.h"
#include "key_use.h"
#include "messages.h"

#include <algorithm>
#include <array>
#include <map>

namespace tv::tvdir {

namespace {

constexpr std::string_view kInformationChannel = "信息通道";

bool plays_a_channel(std::string_view key) {
    return use_of(key) == KeyUse::ChannelAddress || key == kInformationChannel;
}

// Preference of an entry for its key: online first, then unmarked, then offline.
int rank(const StreamEntry &entry) {
    return !entry.online ? 1 : *entry.online ? 0 : 2;
}

// Whether `a` is a better entry for its key than `b`, which came first in the list: a better
// rank, then a higher resolution, then not marked "Not 24/7"; the first of equals.
bool better(const StreamEntry &a, const StreamEntry &b) {
    if (rank(a) != rank(b))
        return rank(a) < rank(b);
    if (a.resolution != b.resolution)
        return a.resolution > b.resolution;
    return !a.part_time && b.part_time;
}

std::string entry_line(std::string_view key, std::string_view value) {
    return "<p>" + gbk(key) + "=" + std::string(value) + "</p>\n";
}

// A new page: the filled keys, the scans and the switches.
std::string new_page(const std::map<std::string_view, std::string> &values) {
    std::string section = entry_line("水平扫描", "640") + entry_line("垂直扫描", "480");
    for (const directory::KeyInfo &k : directory::kKeys)
        if (const auto it = values.find(k.key); it != values.end())
            section += entry_line(k.key, it->second);
    section += entry_line("智能识别", "0") + entry_line("解除封印", "0");
    return gbk_from_utf8("<html>\n<head><meta charset=\"gbk\"><title>频道目录</title></head>\n<body>\n////开始\n") +
           section + gbk_from_utf8("////结束\n</body>\n</html>\n");
}

// Where the portal reads each key's first entry in a section: its "<p>", its value's start and,
// when it has one, its value's end; and where every entry lead of a known key stands.
struct EntryPlaces {
    struct Place {
        std::size_t lead = 0, value = 0;
        std::optional<std::size_t> close;
    };
    std::vector<std::optional<Place>> first;                     // per key of kKeys
    std::vector<std::pair<std::size_t, std::string_view>> leads; // every "<p>KEY=", ascending

    EntryPlaces(std::string_view section, const directory::EntryEnds &ends) {
        for (const directory::KeyInfo &k : directory::kKeys) {
            const std::string lead = "<p>" + gbk(k.key) + "=";
            std::optional<Place> place;
            for (std::size_t from = 0; const auto hit = gbk_find(section.substr(from), lead);) {
                const std::size_t at = from + *hit;
                if (!place)
                    place = Place{at, at + lead.size(), ends.end_from(at + lead.size())};
                leads.emplace_back(at, k.key);
                from = at + lead.size();
            }
            first.push_back(place);
        }
        std::sort(leads.begin(), leads.end());
    }
};

// 1-based line of a byte offset.
std::size_t line_at(std::string_view page, std::size_t offset) {
    return static_cast<std::size_t>(
               std::count(page.begin(), page.begin() + static_cast<std::ptrdiff_t>(offset), '\n')) +
           1;
}

// Why editing the entry of `key` (its first entry at `place`) would change another key's value;
// nothing when it would not.
std::optional<std::string> tangle_of(std::string_view page, std::size_t section_at, std::string_view key,
                                     const EntryPlaces::Place &place, const EntryPlaces &places) {
    const auto line = [&](std::size_t at) { return std::to_string(line_at(page, section_at + at)); };
    if (!place.close)
        return tr("line {1}: the entry of {2} has no </p> before ////结束; close it, and check that its value is what "
                  "you meant",
                  {line(place.lead), key});
    for (const auto &[at, other] : places.leads)
        if (at > place.lead && at < *place.close)
            return tr("line {1}: the value of {2} runs into <p>{3}= on line {4} (its </p> is missing); end it with "
                      "</p>",
                      {line(place.lead), key, other, line(at)});
    for (std::size_t k = 0; k < directory::kKeys.size(); ++k) {
        const auto &outer = places.first[k];
        if (outer && directory::kKeys[k].key != key && outer->value <= place.lead &&
            (!outer->close || place.lead < *outer->close))
            return tr("line {1}: the entry of {2} stands inside the value of {3} (line {4}), whose </p> is missing; "
                      "end that value with </p>",
                      {line(place.lead), key, directory::kKeys[k].key, line(outer->lead)});
    }
    return std::nullopt;
}

// The page with the filled keys' first entries given their new values, and entries added before
// the end marker for keys the page has none for. Every other byte stays. Entries whose edit would
// change another key's value are listed in `tangled` and the page is not edited.
std::optional<std::string> onto(std::string_view page, const std::map<std::string_view, std::string> &values,
                                std::vector<std::string_view> &kept, std::vector<std::string> &tangled) {
    const std::string_view section = directory::marked_section(page);
    if (section.empty())
        return std::nullopt;
    const auto section_at = static_cast<std::size_t>(section.data() - page.data());
    const directory::EntryEnds ends(section);
    const EntryPlaces places(section, ends);
    struct Edit {
        std::size_t at, length;
        std::string text;
    };
    std::vector<Edit> edits;
    std::string added;
    for (std::size_t k = 0; k < directory::kKeys.size(); ++k) {
        const std::string_view key = directory::kKeys[k].key;
        if (!plays_a_channel(key))
            continue;
        const auto &place = places.first[k];
        const auto it = values.find(key);
        if (it == values.end()) {
            if (place && place->close && *place->close > place->value)
                kept.push_back(key);
            continue;
        }
        if (!place) {
            added += entry_line(key, it->second);
            continue;
        }
        if (auto tangle = tangle_of(page, section_at, key, *place, places)) {
            tangled.push_back(std::move(*tangle));
            continue;
        }
        edits.push_back({section_at + place->value, *place->close - place->value, it->second});
    }
    // An unclosed entry anywhere would run on into the entries added before the end marker.
    if (!added.empty())
        for (std::size_t k = 0; k < directory::kKeys.size(); ++k) {
            const auto &place = places.first[k];
            if (place && !place->close && !values.contains(directory::kKeys[k].key))
                tangled.push_back(
                    tr("line {1}: the entry of {2} has no </p> before ////结束, so the entries added "
                       "there would become its value; close it first",
                       {std::to_string(line_at(page, section_at + place->lead)), directory::kKeys[k].key}));
        }
    if (!tangled.empty())
        return std::string();
    edits.push_back({section_at + section.size(), 0, added});
    std::string out(page);
    std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.at > b.at; });
    for (const Edit &e : edits)
        out.replace(e.at, e.length, e.text);
    return out;
}

} // namespace

std::optional<std::string_view> key_of(const StreamEntry &entry) {
    for (const std::string *name : {&entry.id, &entry.name, &entry.title})
        if (const auto key = channel_key_of(*name))
            return key->name();
    return std::nullopt;
}

std::string stream_value(std::string_view key, std::string_view address) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string value;
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '<' || c == '>' || c == '"') {
            value += '%';
            value += kHex[byte >> 4];
            value += kHex[byte & 0xF];
        } else {
            value += c;
        }
    }
    if (key != kInformationChannel && value.find('#') == std::string::npos)
        value += '#';
    return value;
}

namespace {
// Every channel key into filled (a value was imported), kept (the page's own) or empty.
void sort_channel_keys(const std::map<std::string_view, std::string> &values, Import &result) {
    for (const directory::KeyInfo &k : directory::kKeys) {
        if (!plays_a_channel(k.key))
            continue;
        if (values.contains(k.key))
            result.filled.push_back(k.key);
        else if (std::find(result.kept.begin(), result.kept.end(), k.key) == result.kept.end())
            result.empty.push_back(k.key);
    }
}

// Why an entry for a key was passed over for the one chosen.
std::string passed_over_because(const StreamEntry &entry, const StreamEntry &chosen, std::string_view key) {
    if (rank(chosen) < rank(entry))
        return chosen.online == true ? tr("another entry for {1} is marked online", {key})
                                     : tr("it is marked offline and another entry for {1} is not", {key});
    if (chosen.resolution > entry.resolution)
        return tr("another entry for {1} has a higher resolution ({2} lines)",
                  {key, std::to_string(chosen.resolution)});
    if (entry.part_time && !chosen.part_time)
        return tr("it is marked Not 24/7 and another entry for {1} is not", {key});
    return tr("another entry for {1} came first", {key});
}
} // namespace

CapEffect cap_effect(std::string_view page, std::size_t cap) {
    if (page.size() <= cap)
        return CapEffect::None;
    return directory::marked_section(page.substr(0, cap)).empty() && !directory::marked_section(page).empty()
               ? CapEffect::NothingRead
               : CapEffect::TailPastCap;
}

std::optional<Import> import_streams(const std::vector<StreamEntry> &entries,
                                     std::optional<std::string_view> onto_page) {
    Import result;
    std::map<std::string_view, std::size_t> chosen; // key -> index in entries
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const StreamEntry &entry = entries[i];
        ImportedEntry imported{&entry, key_of(entry), false, {}};
        if (imported.key && !directory::is_web_address(entry.address))
            imported.why_not = tr("its address is not an http or https address");
        else if (imported.key) {
            const auto it = chosen.find(*imported.key);
            if (it == chosen.end() || better(entry, entries[it->second]))
                chosen[*imported.key] = i;
        }
        result.entries.push_back(std::move(imported));
    }
    std::map<std::string_view, std::string> values;
    for (ImportedEntry &imported : result.entries) {
        if (!imported.key || !imported.why_not.empty())
            continue;
        const auto index = static_cast<std::size_t>(imported.entry - entries.data());
        imported.used = chosen[*imported.key] == index;
        if (imported.used)
            values[*imported.key] = stream_value(*imported.key, imported.entry->address);
        else
            imported.why_not = passed_over_because(*imported.entry, entries[chosen[*imported.key]], *imported.key);
    }
    if (onto_page) {
        auto page = onto(*onto_page, values, result.kept, result.tangled);
        if (!page)
            return std::nullopt;
        result.page = std::move(*page);
    } else {
        result.page = new_page(values);
    }
    sort_channel_keys(values, result);
    return result;
}

} // namespace tv::tvdir
