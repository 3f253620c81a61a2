#include "page_import.h"

#include "channel_aliases.h"
#include "core/gbk_convert.h"
#include "core/gbk_search.h"
#include "directory/directory_keys.h"
#include "directory/page.h"
#include "directory_access/links.h"
#include "key_use.h"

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

// The page with the filled keys' first entries given their new values, and entries added before
// the end marker for keys the page has none for.
std::optional<std::string> onto(std::string_view page, const std::map<std::string_view, std::string> &values,
                                std::vector<std::string_view> &kept) {
    const std::string_view section = directory::marked_section(page);
    if (section.empty())
        return std::nullopt;
    const auto section_at = static_cast<std::size_t>(section.data() - page.data());
    const directory::EntryEnds ends(section);
    struct Edit {
        std::size_t at, length;
        std::string text;
    };
    std::vector<Edit> edits;
    std::string added;
    for (const directory::KeyInfo &k : directory::kKeys) {
        if (!plays_a_channel(k.key))
            continue;
        const std::string lead = "<p>" + gbk(k.key) + "=";
        const auto hit = gbk_find(section, lead);
        const auto value_at = hit ? std::optional(*hit + lead.size()) : std::nullopt;
        const auto close = value_at ? ends.end_from(*value_at) : std::nullopt;
        const auto it = values.find(k.key);
        if (it == values.end()) {
            if (close && *close > *value_at)
                kept.push_back(k.key);
            continue;
        }
        if (close)
            edits.push_back({section_at + *value_at, *close - *value_at, it->second});
        else
            added += entry_line(k.key, it->second);
    }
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
        return chosen.online == true ? "another entry for " + std::string(key) + " is marked online"
                                     : "it is marked offline and another entry for " + std::string(key) + " is not";
    return "another entry for " + std::string(key) + " came first";
}
} // namespace

std::optional<Import> import_streams(const std::vector<StreamEntry> &entries,
                                     std::optional<std::string_view> onto_page) {
    Import result;
    std::map<std::string_view, std::size_t> chosen; // key -> index in entries
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const StreamEntry &entry = entries[i];
        ImportedEntry imported{&entry, key_of(entry), false, {}};
        if (imported.key && !directory::is_web_address(entry.address))
            imported.why_not = "its address is not an http or https address";
        else if (imported.key) {
            const auto it = chosen.find(*imported.key);
            if (it == chosen.end() || rank(entry) < rank(entries[it->second]))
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
        auto page = onto(*onto_page, values, result.kept);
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
