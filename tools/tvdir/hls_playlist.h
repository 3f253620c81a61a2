#pragma once
// Just enough of HLS playlists to follow a stream to its first bytes: a master playlist to its
// first media playlist, a media playlist to its first segment.
#include <optional>
#include <string>
#include <string_view>

namespace tv::tvdir {

// Whether an answer is a playlist: an HLS content type, or a body that starts with #EXTM3U.
bool is_playlist(std::string_view content_type, std::string_view body);

struct PlaylistReference {
    enum class Kind { MediaPlaylist, Segment };
    Kind kind;
    std::string uri; // as written; may be relative to the playlist's address
};

// The first media playlist of a master playlist (one with #EXT-X-STREAM-INF), or the first
// segment of a media playlist; nothing when the playlist names neither.
std::optional<PlaylistReference> first_reference(std::string_view playlist);

// A reference resolved against the address of the playlist that holds it; empty when either
// cannot be parsed as an address.
std::string resolve_reference(const std::string &base, const std::string &reference);

} // namespace tv::tvdir
