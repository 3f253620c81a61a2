#pragma once
// Reading an M3U stream list: its entries, each with the attributes of its #EXTINF line, its
// title and its address.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::tvdir {

struct StreamEntry {
    std::size_t line = 0;       // of the address, counted from 1
    std::string id;             // tvg-id
    std::string name;           // tvg-name
    std::string title;          // after the #EXTINF line's comma
    std::string address;        // as written
    std::optional<bool> online; // what the list says, when it says anything
    std::size_t info_line = 0;  // of its #EXTINF line; 0 when it has none
    int resolution = 0;         // picture height in lines, from the title's mark or RESOLUTION; 0 unknown
    bool part_time = false;     // the title says the stream is "Not 24/7"

    // The line a maintainer looks for: the #EXTINF line, or the address's when there is none.
    std::size_t first_line() const { return info_line != 0 ? info_line : line; }
};

// The picture height a title's mark names: "1080p", "(720P)", "576i", "4K", "8K"; 0 when none.
int resolution_mark(std::string_view title);

// A stream list's bytes as UTF-8 text: as they are when they are UTF-8, converted when they are
// GBK (as lists saved on Chinese Windows are); nothing when they are neither.
struct ListText {
    enum class Encoding { Utf8, Gbk, Unknown } encoding = Encoding::Utf8;
    std::string text;
};
ListText list_text(std::string_view bytes);

// The entries of a playlist (UTF-8, with or without a byte-order mark, CRLF or LF): every line
// that starts with a scheme ("http:", "rtmp:", …). An address line without an #EXTINF before it
// is an entry without names; other lines are left out. Whether an entry is online comes
// from a status or tvg-status attribute ("online"; "offline", "timeout", "error", "dead") or a
// mark in its title such as
// "[Offline]" or "[离线]". The resolution comes from a RESOLUTION=WxH attribute of the #EXTINF
// line or of an #EXT-X-STREAM-INF line before the address, else from the title's mark.
std::vector<StreamEntry> read_playlist(std::string_view text);

} // namespace tv::tvdir
