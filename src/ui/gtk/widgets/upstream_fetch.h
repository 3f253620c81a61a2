#pragma once
// Fetches what the built-in stream player asks for (playlists, segments, live FLV or MPEG-TS)
// from its upstream server with libsoup, and answers the player's request with it. The rules are
// the portable core's (src/player/); this glue moves the bytes:
// - every address, each redirect hop and each address a name resolves to passes the address
//   policy (player/address_policy.h) before anything is sent there; at most kMaxRedirects;
// - a playlist is read whole, at most kPlaylistCap bytes; anything else is streamed to WebKit
//   through a paced stream (paced_stream.h), and the socket is read only while what the page
//   has not yet taken stays under kHeldBytesCap (the page says what it took: acknowledge);
// - deadlines for the headers, the first bytes and a minimum rate (player/flow_control.h)
//   end a fetch that stalls, and the page's last fetch problem names its address;
// - all the fetches of a player page end when the page goes (PageFetches::cancel_all);
// - at most kConnectionsTotal connections, kConnectionsPerHost to one host (libsoup queues the
//   rest).
#include "player/network_kind.h"
#include "player/stream_kind.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;

namespace tv::ui::gtk {

class UpstreamFetch;

// What the fetches of one player page share.
struct PageFetches {
    // report: where the first address the policy refuses for the page is said (may be empty).
    PageFetches(std::string channel, player::StreamKind page_kind, std::function<void(std::string_view)> report)
        : channel_address(std::move(channel)), kind(page_kind), report_refusal(std::move(report)) {}
    PageFetches(const PageFetches &) = delete;
    PageFetches &operator=(const PageFetches &) = delete;
    // Ends every fetch the page started.
    ~PageFetches() { cancel_all(); }

    // Ends every fetch the page started; later ones are refused.
    void cancel_all();
    // The page has taken `bytes` of the answer to fetch `id` (a running total).
    void acknowledge(unsigned id, std::uint64_t bytes);

    const std::string channel_address;                  // the stream the channel named
    const player::StreamKind kind;                      // and what kind it is
    std::optional<player::NetworkKind> channel_network; // known once its host is resolved
    std::string last_problem;                           // the last fetch that failed: its address and why
    const std::function<void(std::string_view)> report_refusal;
    bool refusal_reported = false;
    bool cancelled = false;
    unsigned next_id = 1;
    std::map<unsigned, std::weak_ptr<UpstreamFetch>> fetches;
};

// Starts fetching upstream_address for request, on behalf of page, and finishes the request when
// the answer (or the failure) is known. The request is kept alive until then.
void fetch_upstream(WebKitURISchemeRequest *request, const std::shared_ptr<PageFetches> &page,
                    const char *upstream_address);

} // namespace tv::ui::gtk
