#pragma once
// The built-in player for bare streams. When a browser's main document turns out to be a live
// stream rather than a page (an HLS playlist, HTTP-FLV or MPEG-TS), the browser shows the portal's
// own player page instead, which plays the stream with hls.js or mpegts.js.
//
// The page, its libraries and everything it plays come through the URI scheme
// "tvportal-player": the page and libraries from the player folder, the stream from its upstream
// server through the portal (upstream_fetch.h), so the stream's server needs no cross-origin
// headers. The scheme answers only a browser view that is showing the player page it was given,
// and a fetch only with this run's secret token, which only that page holds: a web page asking
// the scheme for anything gets nothing, so the scheme is no proxy for pages.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace tv::player {
enum class StreamKind;
}

namespace tv::ui::gtk {

using player::StreamKind;

// Where the player page and its libraries are, and where a stream that does not play is
// reported (one line, without a line end). Call before the first browser is made; without it
// the player page cannot be served and a bare stream shows a black area.
void configure_stream_player(std::filesystem::path player_dir, std::function<void(std::string_view)> report);

// Registers the scheme on the context (once).
void install_stream_player(WebKitWebContext *context);

// Shows the player for a stream in the view (from an idle callback: safe inside WebKit signals).
void show_stream_player(WebKitWebView *view, StreamKind kind, std::string_view stream_address);

// Whether an address is the player page that this view was given last: the one navigation and
// main document of the scheme the view accepts.
bool is_player_of_view(WebKitWebView *view, std::string_view address);

} // namespace tv::ui::gtk
