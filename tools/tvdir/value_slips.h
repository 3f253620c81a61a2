#pragma once
// Typing slips inside a directory value that the portal reads without a word but that are not
// what the maintainer meant: a full-width "＜/p＞" that does not end the value, a second entry's
// "KEY=" written into the value, full-width or Chinese punctuation in an address (a Chinese comma
// between two addresses), and other characters beyond ASCII in an address.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tv::tvdir {

struct ValueSlip {
    std::size_t offset; // in the value
    std::string tag;
    std::string detail; // UTF-8
    bool warning = false;
    std::string_view named_key; // a key whose entry the value holds, else empty
};

// The slips of the value of `utf8_key` (GBK), in the order they stand. `address`: the value is
// an address the portal loads or opens.
std::vector<ValueSlip> value_slips(std::string_view utf8_key, std::string_view value, bool address);

} // namespace tv::tvdir
