#pragma once
// Two folds of Chinese text that maintainers and stream lists write in more than one form: the
// traditional characters of the names tvdir knows, and the full-width forms of ASCII.
#include <string>
#include <string_view>
#include <vector>

namespace tv::tvdir {

// UTF-8 text split into its characters (a byte that starts no valid sequence is one character).
std::vector<std::string_view> characters(std::string_view utf8);

// UTF-8 text with the traditional characters of the key table and the alias table's channel names
// replaced by their simplified forms.
std::string simplified(std::string_view utf8);

// UTF-8 text with the full-width forms of ASCII (U+FF01..U+FF5E, "ＣＣＴＶ－１") replaced by ASCII and
// the ideographic space by a space.
std::string half_width(std::string_view utf8);

} // namespace tv::tvdir
