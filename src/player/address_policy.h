#pragma once
// Where the built-in player may fetch from. A page could not make WebKit reach anything else, so
// neither can the player, which fetches on the page's behalf:
// - only http:// and https:// addresses (upstream_address.h);
// - never on a port that browsers refuse to pages (the Fetch standard's "bad ports", the list
//   WebKit applies), where a request could speak to a mail, X11, IRC or similar server;
// - never on the viewer's own computer, its local link or its private network, unless the
//   channel's own address lies on that same kind of network: a LAN IPTV server keeps working,
//   while a stream on a public server cannot make the portal reach into the viewer's network.
// Each redirect hop, and each address a name resolves to, is checked again.
#include "player/network_kind.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tv::player {

enum class Refusal {
    None,
    NotUpstream,  // not an http or https address with a host
    RefusedPort,  // a port browsers refuse
    OtherNetwork, // loopback, link-local or private, and the channel is not on that kind of network
    Unusable,     // multicast, broadcast or reserved
};

// Whether browsers refuse a port to pages.
bool port_refused(std::uint16_t port);

// Whether a fetch for a channel whose own address lies on `channel` may reach an address on
// `target`: a public one always, an unusable one never, any other only on the same kind.
bool network_allowed(NetworkKind channel, NetworkKind target);

// The check of an address before it is resolved: its scheme and port, and its host where the
// name alone says the kind (an IP literal, localhost). A name that must be resolved passes here;
// each address it resolves to is then checked with resolved_refusal.
Refusal address_refusal(NetworkKind channel, std::string_view address);

// The check of one address a host resolved to, or a connection's remote address.
Refusal resolved_refusal(NetworkKind channel, std::span<const std::uint8_t> address);

// Why an address was refused, for the diagnostics line: "port 25 is refused to pages",
// "127.0.0.1 is on a loopback network and the channel on a public one", …
std::string refusal_text(Refusal refusal, std::string_view address, NetworkKind channel, NetworkKind target);

} // namespace tv::player
