#pragma once
// Fetches what the built-in stream player asks for (playlists, segments, live FLV or MPEG-TS)
// from its upstream server with libsoup, and answers the player's request with it.
//
// Bounds: only http and https, at most 5 redirects and never from https to http; a playlist is
// read whole but at most kPlaylistCap bytes; anything else is handed on as a stream while it
// arrives, never held whole; libsoup's I/O time-out ends a transfer that stalls; at most
// kConcurrentFetches connections at once (libsoup queues the rest).
#include <cstddef>

typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;

namespace tv::ui::gtk {

inline constexpr std::size_t kPlaylistCap = 1024 * 1024;
inline constexpr int kConcurrentFetches = 6;
inline constexpr int kMaxRedirects = 5;
inline constexpr unsigned kIoTimeoutSeconds = 15;

// Starts fetching upstream_address for request and finishes the request when the answer (or the
// failure) is known. The request is kept alive until then.
void fetch_upstream(WebKitURISchemeRequest *request, const char *upstream_address);

} // namespace tv::ui::gtk
