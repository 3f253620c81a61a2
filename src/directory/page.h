#pragma once
// Cutting the marked section out of a directory page and looking keys up in it.
#include "core/text.h"
#include "directory/directory_keys.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tv::directory {

// The marked section of a page body: the text up to the first zero byte, between the first
// "////开始" and the first "////结束" after it.
std::string_view marked_section(std::string_view body);

// The value of one entry "<p>KEY=VALUE</p>" in a section; empty when the key has no entry.
std::string_view lookup(std::string_view section, std::string_view gbk_key);

// Where values end: every "</p>" of a section that starts on a character boundary, found in one
// walk. A value starts right after an entry's "=", where the walk from the value's start agrees
// with the walk from the section's start, so its end is the first of these at or after its start:
// the same "</p>" that lookup() finds, at the cost of one search however many values are asked for.
class EntryEnds {
public:
    explicit EntryEnds(std::string_view section);
    // The position of the first "</p>" at or after start, a position right after an ASCII byte.
    std::optional<std::size_t> end_from(std::size_t start) const;
    // The bytes from start up to that "</p>"; empty when there is none.
    std::string_view value_from(std::size_t start) const;

private:
    std::string_view section_;
    std::vector<std::size_t> ends_;
};

// The values of several keys, in the order given: the same as lookup() of each key, found in
// one walk over the section's "<p>" tags instead of one search per key.
std::vector<std::string_view> lookup_all(std::string_view section, std::span<const std::string> gbk_keys);

} // namespace tv::directory
