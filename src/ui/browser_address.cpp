#include "ui/browser_address.h"

#include <array>
#include <cstddef>

namespace tv::ui {
namespace {

// Only ASCII letters change, so other bytes, including UTF-8, must match exactly.
char lower_ascii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only the text is lowered, so every prefix must already be lowercase.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower_ascii(text[i]) != prefix[i])
            return false;
    return true;
}

constexpr std::array<std::string_view, 2> kWebPrefixes = {"http://", "https://"};
constexpr std::string_view kBlankPage = "about:blank";
constexpr std::string_view kFrameSource = "about:srcdoc";

// Equal length plus a full prefix match means the whole word matches, ignoring case.
bool is_exactly_ignoring_case(std::string_view text, std::string_view word) {
    return text.size() == word.size() && starts_with_ignoring_case(text, word);
}

} // namespace

bool is_loadable_address(std::string_view utf8_address) {
    for (std::string_view prefix : kWebPrefixes)
        if (starts_with_ignoring_case(utf8_address, prefix) && utf8_address.size() > prefix.size())
            return true;
    return is_exactly_ignoring_case(utf8_address, kBlankPage);
}

bool is_navigable_address(std::string_view utf8_address) {
    return is_loadable_address(utf8_address) || is_exactly_ignoring_case(utf8_address, kFrameSource);
}

} // namespace tv::ui
