#pragma once
// The two small text folds the playlist readers and the probe share: ASCII lower case (header
// values, playlist attribute names, status marks) and trimming of blanks and line ends.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace tv::tvdir {

inline std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

inline std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n";
    const auto first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

} // namespace tv::tvdir
