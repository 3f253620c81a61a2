#pragma once
// Bare streams: a main document that is not a page but a live stream the built-in player plays,
// and the rules for the addresses that player fetches from upstream.
#include <string_view>

namespace tv::ui::gtk {

enum class StreamKind { None, Hls, Flv, MpegTs };

// The kind of stream a main document is, from its content type (parameters and letter case do
// not matter) and its address: an HLS, FLV or MPEG-TS content type, or a generic type (none,
// text/plain, application/octet-stream, binary/octet-stream) on a path ending .m3u8, .flv or .ts.
StreamKind bare_stream_kind(std::string_view content_type, std::string_view address);

// The word a player address names a kind by ("hls", "flv", "ts"), and back (None for any other).
std::string_view stream_kind_word(StreamKind kind);
StreamKind stream_kind_from_word(std::string_view word);

// Whether the player may fetch an address upstream: http:// or https:// with a host.
bool is_upstream_address(std::string_view address);

// Whether a redirect from one upstream address to another may be followed: the target is an
// upstream address, and an https:// address is never left for http://.
bool redirect_allowed(std::string_view from, std::string_view to);

// Whether an upstream answer is a playlist, read whole (and capped) before it is handed on
// rather than streamed: an HLS content type, or a generic type on a .m3u8 path.
bool is_playlist_answer(std::string_view content_type, std::string_view address);

} // namespace tv::ui::gtk
