#pragma once
// Reading a text as a number, as the directory switches are read.
#include <cstddef>
#include <string>
#include <string_view>

namespace tv {

// Where the number that read_number reads stands in a text whose full-width forms are folded.
struct NumberInText {
    std::string folded;    // the text with full-width forms as ASCII and the ideographic space as a space
    std::size_t start = 0; // the number's sign, first digit or point in `folded`
    std::size_t end = 0;   // one past its last character; start == end: the text begins with no number

    bool found() const { return end > start; }
    std::string_view number() const { return std::string_view(folded).substr(start, end - start); }
    std::string_view after() const { return std::string_view(folded).substr(end); }
};

// Full-width ASCII forms (GBK A3A1..A3FE) become their ASCII counterparts and the ideographic
// space (A1A1) a space; then leading white space is skipped and the longest prefix of the form
//   [+-] digits [. digits] [(e|E) [+-] digits]   (at least one digit before or after the point)
// is the value. A text that does not begin with such a number reads as 0. Values beyond the
// range of a double read as plus or minus infinity.
double read_number(std::string_view gbk_text);

// The number read_number reads in a text, and where it stands.
NumberInText find_number(std::string_view gbk_text);

} // namespace tv
