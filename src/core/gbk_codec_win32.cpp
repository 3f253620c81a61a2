// GBK conversion through Windows's code page 936, which reads the user-defined areas itself.
#include "core/gbk_codec.h"

#include <optional>
#include <windows.h>

namespace tv::gbk_codec {
namespace {

constexpr UINT kGbk = 936;

void append_utf8(char32_t c, std::string &out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 to UTF-8; code page 936 yields characters of the Basic Multilingual Plane only.
void append_utf8(const wchar_t *units, int count, std::string &out) {
    for (int i = 0; i < count; ++i)
        append_utf8(static_cast<char32_t>(units[i]), out);
}

// The character of one GBK sequence (one byte, or a lead and a trail byte) by code page 936, or
// nothing when the system calls it invalid.
std::optional<wchar_t> decode_one(std::string_view sequence) {
    wchar_t unit = 0;
    const int n =
        MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, sequence.data(), static_cast<int>(sequence.size()), &unit, 1);
    return n == 1 ? std::optional(unit) : std::nullopt;
}

// One character of strict UTF-8 (no overlong forms, no surrogates, nothing beyond U+10FFFF), with
// its length; nothing when the text does not start with one.
struct Utf8Character {
    char32_t value;
    std::size_t length;
};

std::optional<Utf8Character> next_utf8(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return Utf8Character{lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, value = lead & 0x1F, minimum = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, value = lead & 0x0F, minimum = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, value = lead & 0x07, minimum = 0x10000;
    else
        return std::nullopt;
    if (text.size() < length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80)
            return std::nullopt;
        value = (value << 6) | (b & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return Utf8Character{value, length};
}

// The GBK bytes of one character of the Basic Multilingual Plane, without best-fit substitutes.
// The single byte 0xFF that code page 936 writes for U+F8F5 is refused: it does not read back.
bool encode_one(char32_t c, std::string &out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
        return true;
    }
    if (c > 0xFFFF)
        return false;
    const wchar_t unit = static_cast<wchar_t>(c);
    char bytes[4] = {};
    BOOL substituted = FALSE;
    const int n = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, &unit, 1, bytes, sizeof bytes, nullptr, &substituted);
    const bool readable = n == 2 || (n == 1 && static_cast<unsigned char>(bytes[0]) == 0x80);
    if (substituted || !readable)
        return false;
    out.append(bytes, static_cast<std::size_t>(n));
    return true;
}

} // namespace

std::size_t decode_run(std::string_view gbk_text, std::string &out) {
    // The whole text at once when every sequence is valid, as it almost always is.
    const int size = static_cast<int>(gbk_text.size());
    if (gbk_text.size() == static_cast<std::size_t>(size) && size > 0) {
        const int units = MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk_text.data(), size, nullptr, 0);
        if (units > 0) {
            std::wstring wide(static_cast<std::size_t>(units), L'\0');
            MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk_text.data(), size, wide.data(), units);
            append_utf8(wide.data(), units, out);
            return gbk_text.size();
        }
    }
    // Otherwise one sequence at a time, up to the first invalid one.
    std::size_t done = 0;
    while (done < gbk_text.size()) {
        const auto lead = static_cast<unsigned char>(gbk_text[done]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++done;
            continue;
        }
        // 0x80 is a character of its own (the euro sign); 0x81 to 0xFE lead a pair.
        const std::size_t length = lead == 0x80 ? 1 : 2;
        if (gbk_text.size() - done < length)
            break;
        const auto unit = decode_one(gbk_text.substr(done, length));
        if (!unit)
            break;
        append_utf8(static_cast<char32_t>(*unit), out);
        done += length;
    }
    return done;
}

std::size_t encode_run(std::string_view utf8, std::string &out) {
    std::size_t done = 0;
    while (done < utf8.size()) {
        const auto c = next_utf8(utf8.substr(done));
        if (!c || !encode_one(c->value, out))
            break;
        done += c->length;
    }
    return done;
}

} // namespace tv::gbk_codec
