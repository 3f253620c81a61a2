#pragma once
// The invariants the fuzz targets check, one function per piece of the page reading. Each target
// feeds one of them; the whole-page target feeds them all. A broken invariant aborts with its name.
#include <string_view>

namespace tv::fuzz {

// gbk_find and between against a plain character walk written from the page rules.
void check_search(std::string_view text, std::string_view leading, std::string_view trailing);

// The first byte of the input chooses two needles from the bytes after it; the rest is the text.
void check_search_input(std::string_view input);

// The number grammar: the switch threshold, and tvdir's "begins with a number" against the reading.
void check_number(std::string_view value);

// The GBK conversions and sequence lengths.
void check_conversions(std::string_view bytes);

// tvdir's one-line escape of a value: one line, from which the value's bytes can be rebuilt.
void check_escape(std::string_view value);

// The marked section against the walk, lookup() of the 81 keys against the walk, and the one-walk
// lookup_all() against each lookup(); every value through the number and escape checks when
// values_too.
void check_section_and_lookups(std::string_view body, bool values_too);

// tvdir's show and check over the whole page.
void check_tvdir(std::string_view body);

} // namespace tv::fuzz
