#pragma once
// Lines of a marked section that look like entries but that the portal does not read: an
// upper-case tag, a tag with attributes, a tag of full-width forms ("＜p＞"), blanks or a
// full-width "＝" around the key, a colon for "=" ("央视音乐："), the traditional form of a key,
// a key written with full-width forms ("ＣＣＴＶ－５"), a key one or two characters away from a
// known one.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tv::tvdir {

struct NearMiss {
    std::size_t offset; // of the entry's '<' in the section
    std::string tag;
    std::string detail; // UTF-8
    std::string_view meant_key;
};

// The near misses of a section (GBK), in the order they stand. Entries whose key is far from
// every known key are ignored, as the portal ignores them.
std::vector<NearMiss> near_misses(std::string_view section);

// The known key nearest to a UTF-8 name by edit distance in characters, when it differs from the
// name in at most two characters and in fewer characters than either has; empty otherwise.
std::string_view nearest_key(std::string_view utf8_name);

} // namespace tv::tvdir
