#include "m3u_playlist.h"
#include "text_fold.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tv::tvdir {

namespace {

// Title marks that say whether a stream is up, in lower case.
constexpr auto kOfflineMarks = std::to_array<std::string_view>(
    {"[offline]", "(offline)", "[离线]", "(离线)", "[失效]", "(失效)", "【离线】", "【失效】"});
constexpr auto kOnlineMarks = std::to_array<std::string_view>({"[online]", "(online)", "[在线]", "(在线)", "【在线】"});

std::optional<bool> online_of(std::string_view status, std::string_view title) {
    const std::string s = lower(trimmed(status));
    if (s == "online")
        return true;
    // Checkers write what they found: "timeout" and "error" are streams that did not answer.
    if (s == "offline" || s == "timeout" || s == "error" || s == "dead")
        return false;
    const std::string t = lower(title);
    const auto holds = [&](std::string_view mark) { return t.find(mark) != std::string::npos; };
    if (std::any_of(kOfflineMarks.begin(), kOfflineMarks.end(), holds))
        return false;
    if (std::any_of(kOnlineMarks.begin(), kOnlineMarks.end(), holds))
        return true;
    return std::nullopt;
}

// The value of an attribute whose '=' stands at `equals` ("x" quoted, or up to a blank or a comma),
// and where the text after it goes on.
std::pair<std::string_view, std::size_t> attribute_value(std::string_view info, std::size_t equals) {
    const std::size_t start = equals + 1;
    if (start < info.size() && info[start] == '"') {
        const auto close = info.find('"', start + 1);
        const std::size_t end = close == std::string_view::npos ? info.size() : close;
        return {info.substr(start + 1, end - start - 1), close == std::string_view::npos ? info.size() : close + 1};
    }
    const auto end = info.find_first_of(" \t,", start);
    const std::size_t stop = end == std::string_view::npos ? info.size() : end;
    return {info.substr(start, stop - start), stop};
}

// The attributes and title of "#EXTINF:-1 tvg-id="x" group-title="a,b",Title".
StreamEntry info_of(std::string_view info) {
    StreamEntry entry;
    std::string status;
    std::size_t i = info.find_first_of(" \t,");
    while (i != std::string_view::npos && i < info.size() && info[i] != ',') {
        while (i < info.size() && (info[i] == ' ' || info[i] == '\t'))
            ++i;
        const auto equals = info.find('=', i);
        const auto comma = info.find(',', i);
        if (equals == std::string_view::npos || (comma != std::string_view::npos && comma < equals)) {
            i = comma;
            break;
        }
        const std::string name = lower(trimmed(info.substr(i, equals - i)));
        const auto [value, next] = attribute_value(info, equals);
        if (name == "tvg-id")
            entry.id = std::string(trimmed(value));
        else if (name == "tvg-name")
            entry.name = std::string(trimmed(value));
        else if (name == "status" || name == "tvg-status")
            status = std::string(value);
        i = next;
    }
    if (i != std::string_view::npos && i < info.size())
        entry.title = std::string(trimmed(info.substr(i + 1)));
    entry.online = online_of(status, entry.title);
    return entry;
}

// "scheme:" at the start of a line: a letter, then letters, digits, '+', '-' or '.'.
bool starts_with_scheme(std::string_view line) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (line.empty() || !letter(line[0]))
        return false;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ':')
            return true;
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}

} // namespace

std::vector<StreamEntry> read_playlist(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<StreamEntry> entries;
    std::optional<StreamEntry> pending;
    std::size_t number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        if (line.empty())
            continue;
        if (line.starts_with("#EXTINF:")) {
            pending = info_of(line.substr(8));
            continue;
        }
        // Comments, and lines that are no address (an HTML page given by mistake, a file name).
        if (line.starts_with("#") || !starts_with_scheme(line))
            continue;
        StreamEntry entry = pending ? std::move(*pending) : StreamEntry{};
        pending.reset();
        entry.line = number;
        entry.address = std::string(line);
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace tv::tvdir
