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
};

// The entries of a playlist (UTF-8, with or without a byte-order mark, CRLF or LF): every line
// that starts with a scheme ("http:", "rtmp:", …). An address line without an #EXTINF before it
// is an entry without names; other lines are left out. Whether an entry is online comes
// from a status or tvg-status attribute ("online"; "offline", "timeout", "error", "dead") or a
// mark in its title such as
// "[Offline]" or "[离线]".
std::vector<StreamEntry> read_playlist(std::string_view text);

} // namespace tv::tvdir
