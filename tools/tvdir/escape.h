#pragma once
// The one escaping of every byte tvdir writes that came from a page or a server: whatever the
// bytes, the output is valid UTF-8, one line, without terminal controls, and every escape stands
// for exactly the bytes it names, so the original can be rebuilt from it.
#include <cstddef>
#include <string>
#include <string_view>

namespace tv::tvdir {

// A GBK value as one line of UTF-8: CR, LF, TAB and backslash become \r, \n, \t and \\; a byte
// that does not belong to a valid GBK sequence, and any other control byte, becomes \xHH. Every
// escape stands for exactly the bytes it names, so the value can be rebuilt from the line.
std::string escaped_utf8(std::string_view gbk_value);

// At most this many bytes of one value are shown; a longer value (a page whose entries run into
// each other for megabytes) is cut there, on a character boundary, and its line ends with
// " [... N bytes in all]".
inline constexpr std::size_t kShownValueBytes = 64 * 1024;

// escaped_utf8 of at most kShownValueBytes of a value, with the length note when it is cut.
std::string shown_value(std::string_view gbk_value);

// Length of the valid UTF-8 sequence that starts text, or 0 (overlong forms and surrogates are
// invalid).
std::size_t utf8_sequence_length(std::string_view text);

// Bytes received from a server or read from a playlist (addresses, headers, libcurl's reasons),
// taken as UTF-8: valid characters stay, except the C1 controls (U+0080..U+009F); CR, LF, TAB and
// backslash become \r, \n, \t and \\; every other control byte, DEL and every byte of an invalid
// sequence becomes \xHH.
std::string escaped_received(std::string_view bytes);

// escaped_received of at most kShownValueBytes, cut on a character boundary, with the length
// note when it is cut.
std::string shown_received(std::string_view bytes);

} // namespace tv::tvdir
