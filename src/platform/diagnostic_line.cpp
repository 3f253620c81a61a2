#include "platform/diagnostic_line.h"

#include <algorithm>

namespace tv::platform {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The length of the valid UTF-8 sequence at the start of `text` (RFC 3629: shortest form, no
// surrogates, at most U+10FFFF), or 0 when the first byte does not start one.
std::size_t utf8_sequence(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto continuation = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xbf) {
        return i < text.size() && byte(i) >= low && byte(i) <= high;
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf)
        return continuation(1) ? 2 : 0;
    if (lead >= 0xe0 && lead <= 0xef) {
        const unsigned char low = lead == 0xe0 ? 0xa0 : 0x80;  // no overlong forms
        const unsigned char high = lead == 0xed ? 0x9f : 0xbf; // no surrogates
        return continuation(1, low, high) && continuation(2) ? 3 : 0;
    }
    if (lead >= 0xf0 && lead <= 0xf4) {
        const unsigned char low = lead == 0xf0 ? 0x90 : 0x80;  // no overlong forms
        const unsigned char high = lead == 0xf4 ? 0x8f : 0xbf; // nothing past U+10FFFF
        return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

bool is_c0_or_del(unsigned char byte) {
    return byte < 0x20 || byte == 0x7f;
}

// U+0080..U+009F: the two bytes C2 80..C2 9F.
bool is_c1(std::string_view sequence) {
    return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xc2 &&
           static_cast<unsigned char>(sequence[1]) <= 0x9f;
}

void append_hex(std::string &out, unsigned char byte) {
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xf];
}

} // namespace

std::string escaped_diagnostic(std::string_view line, std::size_t max_bytes) {
    std::string out;
    out.reserve(std::min(line.size(), max_bytes) + kCutMark.size());
    std::string unit; // the escaped form of one character or one stray byte
    while (!line.empty()) {
        unit.clear();
        const std::size_t length = utf8_sequence(line);
        const std::string_view sequence = line.substr(0, length == 0 ? 1 : length);
        if (length == 0 || is_c1(sequence) || (length == 1 && is_c0_or_del(static_cast<unsigned char>(line[0])))) {
            for (const char c : sequence)
                append_hex(unit, static_cast<unsigned char>(c));
        } else if (sequence == "\\") {
            unit = "\\\\";
        } else {
            unit = sequence;
        }
        // Cut after escaping, between whole units: never inside an escape or a character.
        if (out.size() + unit.size() > max_bytes) {
            out += kCutMark;
            return out;
        }
        out += unit;
        line.remove_prefix(sequence.size());
    }
    return out;
}

} // namespace tv::platform
