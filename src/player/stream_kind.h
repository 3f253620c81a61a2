#pragma once
// Bare streams: a main document that is not a page but a live stream the built-in player plays,
// and which upstream answers are playlists, read whole rather than streamed.
#include <string_view>

namespace tv::player {

enum class StreamKind { None, Hls, Flv, MpegTs };

// The kind of stream a main document is, from its content type (parameters and letter case do
// not matter) and its address: an HLS, FLV or MPEG-TS content type, or a generic type (none,
// text/plain, application/octet-stream, binary/octet-stream) on a path ending .m3u8, .flv or .ts.
StreamKind bare_stream_kind(std::string_view content_type, std::string_view address);

// The word a player address names a kind by ("hls", "flv", "ts"), and back (None for any other).
std::string_view stream_kind_word(StreamKind kind);
StreamKind stream_kind_from_word(std::string_view word);

// Whether an upstream answer is a playlist, read whole (and capped) before it is handed on
// rather than streamed: an HLS content type, or a generic type on a .m3u8 path.
bool is_playlist_answer(std::string_view content_type, std::string_view address);

} // namespace tv::player
