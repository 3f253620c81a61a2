#include "core/gbk_convert.h"

#include "core/gbk_codec.h"

#include <mutex>
#include <unordered_map>

namespace tv {

namespace {

template <typename OnInvalid> std::string decode_gbk(std::string_view text, OnInvalid on_invalid) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    while (!text.empty()) {
        text.remove_prefix(gbk_codec::decode_run(text, out));
        if (!text.empty()) {
            on_invalid(out, static_cast<unsigned char>(text.front()));
            text.remove_prefix(1);
        }
    }
    return out;
}

// Length of the UTF-8 sequence a lead byte announces (1 for ASCII and stray bytes).
std::size_t utf8_sequence_length(char lead) {
    const auto b = static_cast<unsigned char>(lead);
    return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
}

} // namespace

const std::string &gbk(std::string_view utf8) {
    static std::mutex mutex;
    static std::unordered_map<std::string, std::string> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(std::string(utf8));
    if (it == cache.end())
        it = cache.emplace(std::string(utf8), gbk_from_utf8(utf8)).first;
    return it->second;
}

std::string utf8_from_gbk(std::string_view gbk_text) {
    return decode_gbk(gbk_text, [](std::string &out, unsigned char) { out += "\xEF\xBF\xBD"; });
}

std::string utf8_from_gbk_escaped(std::string_view gbk_text) {
    return decode_gbk(gbk_text, [](std::string &out, unsigned char byte) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    });
}

std::string gbk_from_utf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        utf8.remove_prefix(gbk_codec::encode_run(utf8, out));
        if (!utf8.empty()) {
            out += '?';
            // Skip the whole UTF-8 sequence that could not be converted, or one stray byte.
            const auto lead = static_cast<unsigned char>(utf8.front());
            std::size_t skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            std::size_t i = 1;
            while (i < skip && i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80)
                ++i;
            utf8.remove_prefix(i);
        }
    }
    return out;
}

std::size_t valid_gbk_sequence_length(std::string_view text) {
    if (text.empty())
        return 0;
    const auto first = static_cast<unsigned char>(text[0]);
    if (first < 0x80)
        return 1; // GBK keeps every ASCII byte as it is; no conversion needed to know
    const std::size_t want = 2;
    if (text.size() < want)
        return 0;
    std::string out;
    const std::size_t used = gbk_codec::decode_run(text.substr(0, want), out);
    // A pair must decode to one character. Code page 936 also knows the single byte 0x80 (the
    // euro sign), so "\x80z" would otherwise pass as a pair; the directory's search walks 0x80 as
    // the lead byte of a pair, so here it never starts a valid sequence.
    const bool one_character = !out.empty() && utf8_sequence_length(out.front()) == out.size();
    return used == want && one_character ? want : 0;
}

} // namespace tv
