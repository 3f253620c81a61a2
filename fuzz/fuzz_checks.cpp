#include "fuzz_checks.h"

#include "core/gbk_convert.h"
#include "core/gbk_search.h"
#include "core/number_text.h"
#include "core/text.h"
#include "directory/directory_keys.h"
#include "directory/page.h"
#include "directory/value_rules.h"
#include "page_check.h"
#include "page_dump.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace tv::fuzz {

namespace {

void require(bool condition, const char *what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
        std::abort();
    }
}

// The character walk as the page rules state it, one position at a time: compare, then step by
// two over a byte of 0x80 or above, by one otherwise; a high byte that ends the text stops it.
// Left out of the coverage instrumentation: it is the yardstick, not the code under test, and it
// runs over every section 81 times per input.
__attribute__((no_sanitize("coverage"))) std::optional<std::size_t> walk_find(std::string_view text,
                                                                              std::string_view needle) {
    if (needle.empty())
        return std::nullopt;
    for (std::size_t pos = 0; pos + needle.size() <= text.size();) {
        const bool high = static_cast<unsigned char>(text[pos]) >= 0x80;
        if (high && pos + 1 == text.size())
            return std::nullopt;
        if (text[pos] == needle[0] && std::memcmp(text.data() + pos, needle.data(), needle.size()) == 0)
            return pos;
        pos += high ? 2 : 1;
    }
    return std::nullopt;
}

std::string_view walk_between(std::string_view text, std::string_view leading, std::string_view trailing) {
    const auto lead = walk_find(text, leading);
    if (!lead)
        return {};
    const std::string_view rest = text.substr(*lead + leading.size());
    const auto trail = walk_find(rest, trailing);
    if (!trail || *trail == 0)
        return {};
    return rest.substr(0, *trail);
}

int hex_digit(char c) {
    return c <= '9' ? c - '0' : c - 'A' + 10;
}

// Appends the byte of the escape at the start of `escape` (\xHH, \r, \n, \t or \\) and
// returns the escape's length.
std::size_t read_escape(std::string_view escape, std::string &out) {
    const char kind = escape[1];
    if (kind == 'x') {
        out += static_cast<char>(hex_digit(escape[2]) * 16 + hex_digit(escape[3]));
        return 4;
    }
    out += kind == 'r' ? '\r' : kind == 'n' ? '\n' : kind == 't' ? '\t' : '\\';
    return 2;
}

// Rebuilds the GBK bytes from tvdir's one-line escape of a value: text between escapes is UTF-8.
std::string unescape(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '\\') {
            i += read_escape(line.substr(i), out);
            continue;
        }
        const auto b = static_cast<unsigned char>(line[i]);
        const std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        out += n == 1 ? std::string(1, line[i]) : gbk_from_utf8(line.substr(i, n));
        i += n;
    }
    return out;
}

// Rebuilds the bytes from tvdir's escape of bytes received from a server: text between escapes
// is the bytes themselves.
std::string unescape_received(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '\\')
            i += read_escape(line.substr(i), out);
        else
            out += line[i++];
    }
    return out;
}

// Whether text is valid UTF-8 without a control character (C0, DEL, C1).
bool terminal_safe(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = tvdir::utf8_sequence_length(text.substr(i));
        const auto lead = static_cast<unsigned char>(text[i]);
        if (n == 0 || (n == 1 && (lead < 0x20 || lead == 0x7F)) ||
            (n == 2 && lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0))
            return false;
        i += n;
    }
    return true;
}

} // namespace

void check_escape(std::string_view value) {
    // Every value is shown as one line from which its bytes can be rebuilt.
    const std::string line = tvdir::escaped_utf8(value);
    require(line.find_first_of("\r\n") == std::string::npos, "an escaped value is one line");
    require(unescape(line) == value, "the escape names every byte");
    require(terminal_safe(line), "an escaped value is UTF-8 without control characters");
    // The same bytes as a server's: the same promises.
    const std::string received = tvdir::escaped_received(value);
    require(terminal_safe(received), "escaped server bytes are UTF-8 without control characters");
    require(unescape_received(received) == value, "the escape of server bytes names every byte");
}

void check_search(std::string_view text, std::string_view leading, std::string_view trailing) {
    require(gbk_find(text, leading) == walk_find(text, leading), "gbk_find agrees with the walk");
    require(gbk_find(text, trailing) == walk_find(text, trailing), "gbk_find agrees with the walk (trail)");
    const std::string_view cut = between(text, leading, trailing);
    require(cut == walk_between(text, leading, trailing), "between agrees with the walk");
    require(cut.empty() || (cut.data() >= text.data() && cut.data() + cut.size() <= text.data() + text.size()),
            "between returns a view into its text");
}

void check_search_input(std::string_view input) {
    if (input.size() < 2)
        return;
    const auto control = static_cast<unsigned char>(input[0]);
    const std::size_t lead_size = control & 0x0F;
    const std::size_t trail_size = control >> 4 & 0x07;
    const std::string_view rest = input.substr(1);
    if (lead_size + trail_size <= rest.size())
        check_search(rest.substr(lead_size + trail_size), rest.substr(0, lead_size),
                     rest.substr(lead_size, trail_size));
}

void check_number(std::string_view value) {
    const double number = read_number(value);
    require(directory::switch_on(value, "0") == (number > 1e-7), "a switch is on above the threshold");
    if (!tvdir::begins_with_number(value))
        require(number == 0, "a value that does not begin with a number reads as 0");
    (void)directory::is_web_address(value);
}

void check_conversions(std::string_view bytes) {
    const std::string utf8 = utf8_from_gbk(bytes);
    const std::string escaped = utf8_from_gbk_escaped(bytes);
    require(utf8.size() >= bytes.size() / 2 && escaped.size() >= bytes.size() / 2, "conversions drop nothing");
    // Text without invalid bytes converts back to itself.
    if (utf8.find("\xEF\xBF\xBD") == std::string::npos && bytes.find('\0') == std::string_view::npos)
        require(gbk_from_utf8(utf8) == bytes, "valid GBK survives the round trip");
    (void)gbk_from_utf8(bytes); // the input read as UTF-8, however malformed
    for (std::size_t i = 0; i < bytes.size() && i < 64; ++i) {
        const std::size_t n = valid_gbk_sequence_length(bytes.substr(i));
        require(n <= 2 && n <= bytes.size() - i, "a sequence length fits the text");
        if (n == 2)
            require(static_cast<unsigned char>(bytes[i]) >= 0x81, "pairs start with a lead byte");
    }
}

void check_section_and_lookups(std::string_view body, bool values_too) {
    const std::string_view section = directory::marked_section(body);
    require(section == walk_between(text_of_bytes(body), gbk("////开始"), gbk("////结束")),
            "marked section agrees with the walk");
    std::vector<std::string> keys;
    for (const auto &k : directory::kKeys) {
        const std::string &key = gbk(k.key);
        keys.push_back(key);
        const std::string_view value = directory::lookup(section, key);
        require(value == walk_between(section, "<p>" + key + "=", "</p>"), "lookup agrees with the walk");
        if (values_too) {
            check_number(value);
            check_escape(value);
        }
    }
    const auto all = directory::lookup_all(section, keys);
    for (std::size_t i = 0; i < keys.size(); ++i)
        require(all[i] == directory::lookup(section, keys[i]), "the one-walk lookup agrees with each lookup");
}

void check_tvdir(std::string_view body) {
    const std::string dump = tvdir::dump_page(body);
    std::size_t lines = 0;
    for (const char c : dump)
        lines += c == '\n';
    require(lines == directory::kKeys.size() + 2, "show prints one line per key and two switch lines");

    const auto findings = tvdir::check_page(body);
    for (const auto &f : findings)
        require(!f.tag.empty() && terminal_safe(tvdir::line_of(f)), "one finding, one line, no control character");
    // A page without findings has a section that holds every key.
    const std::string_view section = directory::marked_section(body);
    if (findings.empty())
        for (const auto &k : directory::kKeys)
            require(gbk_find(section, "<p>" + gbk(k.key) + "=").has_value(), "a clean page has every key");
}

} // namespace tv::fuzz
