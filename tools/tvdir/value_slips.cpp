#include "value_slips.h"

#include "core/gbk_convert.h"
#include "directory/directory_keys.h"
#include "escape.h"
#include "messages.h"

#include <algorithm>
#include <optional>

namespace tv::tvdir {

namespace {

constexpr unsigned char kFullWidthRow = 0xA3;   // GBK's full-width forms of ASCII: A3A1 ('！') to A3FE
constexpr unsigned char kPunctuationRow = 0xA1; // GBK's row of Chinese punctuation, the ideographic space first

unsigned char byte_at(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]);
}

// The ASCII character a GBK two-byte full-width form stands for, or 0.
char ascii_of(std::string_view character) {
    if (character.size() == 2 && byte_at(character, 0) == kFullWidthRow && byte_at(character, 1) >= 0xA1 &&
        byte_at(character, 1) <= 0xFE)
        return static_cast<char>(byte_at(character, 1) - 0x80);
    return 0;
}

// Where text at `i` spells `ascii` with at least one full-width form among its characters,
// ASCII letters in either case; the length spelt, or nothing.
std::optional<std::size_t> full_width_spelling(std::string_view text, std::size_t i, std::string_view ascii) {
    const std::size_t start = i;
    bool full_width = false;
    for (const char wanted : ascii) {
        if (i >= text.size())
            return std::nullopt;
        const std::size_t n = std::max<std::size_t>(1, valid_gbk_sequence_length(text.substr(i)));
        char c = n == 1 ? text[i] : ascii_of(text.substr(i, n));
        full_width = full_width || n == 2;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != wanted)
            return std::nullopt;
        i += n;
    }
    if (!full_width)
        return std::nullopt;
    return i - start;
}

// The known key whose GBK form ends right before `sign` in the value and starts on a character
// boundary; empty when none does.
std::string_view key_before(std::string_view value, std::size_t sign, const std::vector<bool> &boundary) {
    for (const directory::KeyInfo &k : directory::kKeys) {
        const std::string &key = gbk(k.key);
        if (key.size() > sign || !boundary[sign - key.size()] || value.substr(sign - key.size(), key.size()) != key)
            continue;
        // "<p>KEY=" is an entry the value ran into, which the entry check reports.
        const std::size_t at = sign - key.size();
        if (at >= 3 && value.substr(at - 3, 3) == "<p>")
            continue;
        return k.key;
    }
    return {};
}

std::string percent_utf8(std::string_view gbk_character) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : utf8_from_gbk(gbk_character)) {
        const auto b = static_cast<unsigned char>(c);
        out += '%';
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
    return out;
}

// Whether an address starts at `i`, after blanks: a second address after a separator.
bool address_follows(std::string_view value, std::size_t i) {
    while (i < value.size() && (value[i] == ' ' || value.substr(i).starts_with("\xA1\xA1")))
        i += value[i] == ' ' ? 1 : 2;
    const std::string_view rest = value.substr(i);
    return rest.starts_with("http://") || rest.starts_with("https://");
}

// The first character beyond ASCII of an address, as a slip: a full-width form or Chinese
// punctuation is an error, any other character a warning.
std::optional<ValueSlip> address_character(std::string_view utf8_key, std::string_view value) {
    for (std::size_t i = 0; i < value.size();) {
        const std::size_t n = valid_gbk_sequence_length(value.substr(i));
        if (n != 2) {
            i += 1; // ASCII, or a byte the GBK check reports
            continue;
        }
        const std::string_view character = value.substr(i, 2);
        const std::string shown = escaped_utf8(character);
        const std::string key(utf8_key);
        const bool joins = address_follows(value, i + 2);
        if (const char ascii = ascii_of(character)) {
            const std::string detail =
                joins ? tr("{1}: the full-width {2} joins two addresses into one value, which the portal loads as one "
                           "address: keep one",
                           {key, shown})
                      : tr("{1}: the full-width {2} is no part of an address: write the ASCII \"{3}\" instead",
                           {key, shown, std::string(1, ascii)});
            return ValueSlip{i, "full-width-in-address", detail, false, {}};
        }
        if (byte_at(character, 0) == kPunctuationRow) {
            const std::string what =
                character == "\xA1\xA1" ? tr("the ideographic space") : tr("the Chinese {1}", {shown});
            const std::string detail =
                joins ? tr("{1}: {2} joins two addresses into one value, which the portal loads as one address: keep "
                           "one",
                           {key, what})
                      : tr("{1}: {2} is no part of an address: remove it", {key, what});
            return ValueSlip{i, "full-width-in-address", detail, false, {}};
        }
        return ValueSlip{i,
                         "non-ascii-in-address",
                         tr("{1}: the browser sends {2} as UTF-8, percent-encoded ({3}); if the server expects other "
                            "bytes, write them percent-encoded",
                            {key, shown, percent_utf8(character)}),
                         true,
                         {}};
    }
    return std::nullopt;
}

} // namespace

std::vector<ValueSlip> value_slips(std::string_view utf8_key, std::string_view value, bool address) {
    std::vector<ValueSlip> out;
    std::vector<bool> boundary(value.size() + 1, false);
    bool full_width_close = false;
    for (std::size_t i = 0; i < value.size();) {
        boundary[i] = true;
        const std::size_t n = std::max<std::size_t>(1, valid_gbk_sequence_length(value.substr(i)));
        const std::string_view character = value.substr(i, n);
        if (const auto length = full_width_spelling(value, i, "</p>")) {
            out.push_back({i,
                           "full-width-close",
                           tr("{1}: {2} does not end the value, only the ASCII </p> does: the value runs on to the "
                              "next </p>",
                              {utf8_key, escaped_utf8(value.substr(i, *length))}),
                           false,
                           {}});
            full_width_close = true;
        }
        if (character == "=" || character == "\xA3\xBD") {
            const std::string_view named = key_before(value, i, boundary);
            if (!named.empty()) {
                const std::size_t at = i - gbk(named).size();
                out.push_back({at, "key-inside-value",
                               tr("{1}: its value holds {2}= (two entries in one): end the value with </p> and write "
                                  "<p>{2}=…</p> as an entry of its own",
                                  {utf8_key, named}),
                               false, named});
            }
        }
        i += n;
    }
    // What follows a key written into the value is that entry's, not this address's.
    std::size_t address_end = value.size();
    for (const ValueSlip &slip : out)
        if (!slip.named_key.empty())
            address_end = std::min(address_end, slip.offset);
    if (address && !full_width_close)
        if (auto slip = address_character(utf8_key, value.substr(0, address_end)))
            out.push_back(std::move(*slip));
    std::stable_sort(out.begin(), out.end(),
                     [](const ValueSlip &a, const ValueSlip &b) { return a.offset < b.offset; });
    return out;
}

} // namespace tv::tvdir
