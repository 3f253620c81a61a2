#pragma once
// `tvdir check`: what a maintainer must fix on a directory page, and where.
#include "page_cap.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tv::tvdir {

// One problem: a fixed tag scripts can grep for, a UTF-8 detail, and where it stands.
struct Finding {
    std::string tag;
    std::string detail;
    std::size_t line = 1;   // counted from 1
    std::size_t column = 1; // in bytes, counted from 1
    bool warning = false;   // worth knowing, but the page works as the maintainer meant
    friend bool operator==(const Finding &, const Finding &) = default;
};

struct CheckOptions {
    bool verbose = false; // name every missing key
    bool partial = false; // a directory that carries only some channels: missing channel keys are fine
    long http_status = 0; // the status the page was answered with; 0 for a file
    PastCap past_cap{};   // what the portal's 8 MiB cap cut off the page
};

// "LINE:COLUMN: tag detail", or "LINE:COLUMN: warning: tag detail".
std::string line_of(const Finding &finding);

// Whether any finding is more than a warning.
bool has_errors(const std::vector<Finding> &findings);

// Whether a switch value begins, after white space, with a number as the switch reads it.
// Full-width digits, signs and points and the ideographic space count as their ASCII forms.
bool begins_with_number(std::string_view gbk_value);

// The problems of a page body, in the order they stand on the page (findings at the same place
// in this order): an HTTP status other than 200; a page longer than the portal reads (a warning
// that names its size and where a marker stands past the cap); an encoding the portal cannot read (UTF-8 or
// UTF-16: then nothing else, since every other finding would follow from it), or a byte-order
// mark before GBK text; a zero byte that cuts the page before its end marker; a missing start or
// end marker, or the two swapped (then nothing about keys, since every key reads empty); lines
// that look like entries but are not read; per key, in lookup order, an unclosed entry, several
// entries, a value that runs into the next entry, a switch that does not read as a number, an
// address that is not http or https, a character reference in an address (a warning); the
// missing keys on one line at the end marker (keys a near miss meant are not counted again);
// the bytes that are not valid GBK (the first 20, and a count at the first).
std::vector<Finding> check_page(std::string_view body, const CheckOptions &options = {});

} // namespace tv::tvdir
