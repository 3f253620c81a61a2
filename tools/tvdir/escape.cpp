/*
 * Turns bytes from pages and servers into one printable UTF-8 line. escaped_utf8 walks GBK and
 * converts each valid multi-byte character to UTF-8; escaped_received walks UTF-8 and keeps valid
 * characters. Both share letter_escape and append_hex_escape, so CR, LF, TAB and backslash read
 * the same in either, and every other unprintable byte becomes \xHH. The shown_ variants cut a
 * long value at kShownValueBytes where their own walk stands, escape only that part, then append
 * the full byte count.
 */
#include "escape.h"

#include "core/gbk_convert.h"

#include <algorithm>

namespace tv::tvdir {

namespace {

// Always two upper-case hex digits. For example, byte 0x1B becomes \x1B.
void append_hex_escape(std::string &out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

// The escape of a single byte that is written as a letter, or 0 when it has none.
constexpr char letter_escape(char c) {
    switch (c) {
    case '\r':
        return 'r';
    case '\n':
        return 'n';
    case '\t':
        return 't';
    case '\\':
        return '\\';
    default:
        return 0;
    }
}

} // namespace

std::string escaped_utf8(std::string_view gbk_value) {
    std::string out;
    // Reserves half again the input size, because a two-byte GBK character becomes three UTF-8
    // bytes.
    out.reserve(gbk_value.size() + gbk_value.size() / 2);
    while (!gbk_value.empty()) {
        const auto byte = static_cast<unsigned char>(gbk_value.front());
        // Letter escapes are tried before the GBK walk. This means a backslash in the output
        // always begins an escape.
        if (const char letter = letter_escape(gbk_value.front())) {
            out += '\\';
            out += letter;
            gbk_value.remove_prefix(1);
            continue;
        }
        const std::size_t length = valid_gbk_sequence_length(gbk_value);
        // An invalid byte is escaped alone, and the walk resumes at the next byte. That byte may
        // then start a valid sequence.
        if (length == 0 || (length == 1 && (byte < 0x20 || byte == 0x7F))) {
            append_hex_escape(out, byte);
            gbk_value.remove_prefix(1);
        } else if (length == 1) {
            out += static_cast<char>(byte);
            gbk_value.remove_prefix(1);
        } else {
            out += utf8_from_gbk(gbk_value.substr(0, length));
            gbk_value.remove_prefix(length);
        }
    }
    return out;
}

// Short values are escaped whole; the cut below runs only when the value exceeds the cap, so cut
// always stays inside the value.
std::string shown_value(std::string_view gbk_value) {
    if (gbk_value.size() <= kShownValueBytes)
        return escaped_utf8(gbk_value);
    // Cut where the character walk stands (two bytes from a byte of 0x80 or above), so that no
    // pair is split.
    std::size_t cut = 0;
    for (;;) {
        // Steps two bytes for any byte of 0x80 or above, as a GBK pair does. If a pair would
        // straddle the cap, the loop stops before it, one byte short of the cap.
        const std::size_t step = static_cast<unsigned char>(gbk_value[cut]) >= 0x80 ? 2 : 1;
        if (cut + step > kShownValueBytes)
            break;
        cut += step;
    }
    // The note gives the size of the whole value, not of the shown part.
    return escaped_utf8(gbk_value.substr(0, cut)) + " [... " + std::to_string(gbk_value.size()) + " bytes in all]";
}

// The text must not be empty, because b(0) is read unchecked. trail() checks bounds, so a sequence
// truncated by the end of the text returns 0.
std::size_t utf8_sequence_length(std::string_view text) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto trail = [&](std::size_t i) { return i < text.size() && (b(i) & 0xC0) == 0x80; };
    const unsigned char lead = b(0);
    if (lead < 0x80)
        return 1;
    // The lead byte starts at 0xC2, because C0 and C1 could only start overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF)
        return trail(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After E0, a second byte below A0 would be an overlong form. After ED, a second byte
        // above 9F would encode a surrogate (U+D800..U+DFFF).
        if (!trail(1) || !trail(2) || (lead == 0xE0 && b(1) < 0xA0) || (lead == 0xED && b(1) > 0x9F))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // After F0, a second byte below 0x90 would be overlong. After F4, a second byte above 0x8F
        // would pass U+10FFFF.
        if (!trail(1) || !trail(2) || !trail(3) || (lead == 0xF0 && b(1) < 0x90) || (lead == 0xF4 && b(1) > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}

std::string escaped_received(std::string_view bytes) {
    std::string out;
    // Reserves a quarter extra for escapes, since valid UTF-8 is copied byte for byte.
    out.reserve(bytes.size() + bytes.size() / 4);
    while (!bytes.empty()) {
        const auto byte = static_cast<unsigned char>(bytes.front());
        if (const char letter = letter_escape(bytes.front())) {
            out += '\\';
            out += letter;
            bytes.remove_prefix(1);
            continue;
        }
        const std::size_t length = utf8_sequence_length(bytes);
        // C1 controls are U+0080..U+009F, written C2 80..C2 9F.
        const bool control = length == 1 ? byte < 0x20 || byte == 0x7F
                                         : length == 2 && byte == 0xC2 && static_cast<unsigned char>(bytes[1]) < 0xA0;
        // For a control, the whole sequence is hex-escaped: C2 85 becomes \xC2\x85. For an invalid
        // sequence (length 0), only its first byte is escaped, and the walk resumes at the next
        // byte.
        if (length == 0 || control) {
            for (std::size_t i = 0; i < std::max<std::size_t>(1, length); ++i)
                append_hex_escape(out, static_cast<unsigned char>(bytes[i]));
            bytes.remove_prefix(std::max<std::size_t>(1, length));
        } else {
            out.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        }
    }
    return out;
}

std::string shown_received(std::string_view bytes) {
    if (bytes.size() <= kShownValueBytes)
        return escaped_received(bytes);
    // Cut where the character walk stands, so that no sequence is split.
    std::size_t cut = 0;
    for (;;) {
        // An invalid byte counts as a one-byte step, so the walk always moves forward.
        const std::size_t step = std::max<std::size_t>(1, utf8_sequence_length(bytes.substr(cut)));
        if (cut + step > kShownValueBytes)
            break;
        cut += step;
    }
    return escaped_received(bytes.substr(0, cut)) + " [... " + std::to_string(bytes.size()) + " bytes in all]";
}

} // namespace tv::tvdir
