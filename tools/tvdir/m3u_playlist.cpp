/*
 * Parses M3U stream lists. list_text first decides whether the bytes are UTF-8 or GBK and yields
 * UTF-8 text. read_playlist then walks that text line by line. Each #EXTINF line becomes a pending
 * StreamEntry via info_of, and an #EXT-X-STREAM-INF line leaves a height waiting. The next line
 * that starts with a scheme takes both and becomes an entry. This pending state lives only inside
 * one read_playlist call.
 */
#include "m3u_playlist.h"
#include "text_fold.h"

#include "core/gbk_convert.h"
#include "escape.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tv::tvdir {

namespace {

// Title marks that say whether a stream is up, in lower case.
constexpr auto kOfflineMarks = std::to_array<std::string_view>(
    {"[offline]", "(offline)", "[离线]", "(离线)", "[失效]", "(失效)", "【离线】", "【失效】"});
constexpr auto kOnlineMarks = std::to_array<std::string_view>({"[online]", "(online)", "[在线]", "(在线)", "【在线】"});

// A status attribute decides before any title mark does, and offline marks are checked before
// online ones. For example, status "timeout" with title "X [online]" gives false. An unknown
// status such as "unknown" falls through to the title. With neither status nor mark, the result is
// nullopt.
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

// The height of "1920x1080"; 0 when the text is not of that form.
int height_of(std::string_view resolution) {
    // For example, "1920x1080": x is at 4, and the digits after it give 1080. "1080p" has no x and
    // gives 0. A trailing x, or anything but digits after it, also gives 0.
    const auto x = lower(resolution).find('x');
    if (x == std::string::npos || x + 1 >= resolution.size())
        return 0;
    int height = 0;
    for (const char c : resolution.substr(x + 1)) {
        // Stops before height passes about a million, so the multiplication cannot overflow an
        // int.
        if (c < '0' || c > '9' || height > 100'000)
            return 0;
        height = height * 10 + (c - '0');
    }
    return height;
}

bool is_alnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The value of an attribute whose '=' stands at `equals` ("x" quoted, or up to a blank or a comma),
// and where the text after it goes on.
std::pair<std::string_view, std::size_t> attribute_value(std::string_view info, std::size_t equals) {
    // For a quoted value, next points past the closing quote, so a comma inside the quotes ("a,b")
    // does not end the attributes. An unclosed quote takes the rest of the line.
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
    // Example: for -1 tvg-id="x" group-title="a,b",Title the walk starts at the first blank, reads
    // tvg-id, then group-title, stops at the comma after the closing quote, and takes "Title". For
    // "-1,Title", the loop does not run, and the title follows the first comma.
    StreamEntry entry;
    std::string status;
    std::size_t i = info.find_first_of(" \t,");
    while (i != std::string_view::npos && i < info.size() && info[i] != ',') {
        while (i < info.size() && (info[i] == ' ' || info[i] == '\t'))
            ++i;
        const auto equals = info.find('=', i);
        const auto comma = info.find(',', i);
        // No '=' before the next comma means the attributes have ended. Here i moves to that
        // comma, or to npos when there is none, in which case the title stays empty.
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
        else if (name == "resolution" || name == "tvg-resolution")
            entry.resolution = height_of(trimmed(value));
        i = next;
    }
    // Attributes other than these four are skipped.
    if (i != std::string_view::npos && i < info.size())
        entry.title = std::string(trimmed(info.substr(i + 1)));
    entry.online = online_of(status, entry.title);
    // A RESOLUTION attribute wins over a mark in the title.
    if (entry.resolution == 0)
        entry.resolution = resolution_mark(entry.title);
    entry.part_time = lower(entry.title).find("not 24/7") != std::string::npos;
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

// The RESOLUTION attribute of an #EXT-X-STREAM-INF line, as a height; 0 when it has none.
int stream_info_resolution(std::string_view attributes) {
    const std::string upper_case = [&] {
        std::string out(attributes);
        for (char &c : out)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return out;
    }();
    // The search uses an upper-case copy, which has the same length, so the position also indexes
    // the original attributes. at + 10 is the '=' of the eleven-character "RESOLUTION=".
    const auto at = upper_case.find("RESOLUTION=");
    if (at == std::string::npos)
        return 0;
    const auto [value, next] = attribute_value(attributes, at + 10);
    return height_of(trimmed(value));
}

} // namespace

// UTF-8 is tried first, so plain ASCII and empty input count as UTF-8. GBK is tried only when some
// byte is not valid UTF-8. Bytes that fail both give Unknown, with no text.
ListText list_text(std::string_view bytes) {
    const auto all = [&](auto sequence_length) {
        for (std::size_t i = 0; i < bytes.size();) {
            const std::size_t n = sequence_length(bytes.substr(i));
            if (n == 0)
                return false;
            i += n;
        }
        return true;
    };
    if (all([](std::string_view t) { return utf8_sequence_length(t); }))
        return {ListText::Encoding::Utf8, std::string(bytes)};
    if (all([](std::string_view t) { return valid_gbk_sequence_length(t); }))
        return {ListText::Encoding::Gbk, utf8_from_gbk(bytes)};
    return {ListText::Encoding::Unknown, {}};
}

int resolution_mark(std::string_view title) {
    const std::string t = lower(title);
    int best = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        // A digit that follows a letter or digit cannot start a mark. Inside "1080", only the '1'
        // is tried, and "h265" is passed over.
        if (i > 0 && is_alnum(t[i - 1]))
            continue; // a mark starts a word
        std::size_t j = i;
        while (j < t.size() && t[j] >= '0' && t[j] <= '9')
            ++j;
        const std::size_t digits = j - i;
        // Needs at least one digit, followed by a letter that ends the word. For example,
        // "(1080p)" passes, while "1080pq" and a number at the end of the title do not.
        if (digits == 0 || j >= t.size() || (j + 1 < t.size() && is_alnum(t[j + 1])))
            continue;
        // At most five digits are parsed, so std::stoi cannot overflow on a long run of digits.
        const int number = std::stoi(t.substr(i, std::min<std::size_t>(digits, 5)));
        // Only 3- or 4-digit p/i marks count. 720p gives 720, and 50p is left out. 4k gives 2160
        // and 8k gives 4320. The largest mark in the title wins.
        if ((t[j] == 'p' || t[j] == 'i') && digits >= 3 && digits <= 4)
            best = std::max(best, number);
        else if (t[j] == 'k' && (number == 4 || number == 8) && digits == 1)
            best = std::max(best, number == 4 ? 2160 : 4320);
    }
    return best;
}

std::vector<StreamEntry> read_playlist(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<StreamEntry> entries;
    std::optional<StreamEntry> pending;
    // This is cleared after every address, so it applies only to the address right after its tag.
    int stream_resolution = 0; // of an #EXT-X-STREAM-INF line waiting for its address
    std::size_t number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Every line is counted, blank ones too, so entry.line and info_line match the file's
        // 1-based line numbers.
        ++number;
        if (line.empty())
            continue;
        if (line.starts_with("#EXTINF:")) {
            // A second #EXTINF before any address replaces the first, which is then lost.
            pending = info_of(line.substr(8));
            pending->info_line = number;
            continue;
        }
        if (line.starts_with("#EXT-X-STREAM-INF:")) {
            stream_resolution = stream_info_resolution(line.substr(18));
            continue;
        }
        // Comments, and lines that are no address (an HTML page given by mistake, a file name).
        if (line.starts_with("#") || !starts_with_scheme(line))
            continue;
        // An address with no pending #EXTINF becomes an entry without names.
        StreamEntry entry = pending ? std::move(*pending) : StreamEntry{};
        pending.reset();
        entry.line = number;
        entry.address = std::string(line);
        if (stream_resolution != 0)
            entry.resolution = stream_resolution;
        stream_resolution = 0;
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace tv::tvdir
