#pragma once
// The addresses the built-in player fetches from upstream: their parts, and the redirect rule.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tv::player {

// The parts of an http:// or https:// address that decide where a fetch connects.
struct UpstreamAddress {
    std::string scheme; // "http" or "https", in lower case
    std::string host;   // in lower case; an IPv6 literal without its brackets
    std::uint16_t port; // the address's own port, else the scheme's default (80, 443)
};

// The parts of an upstream address: http:// or https:// with a host and, if any, a decimal port
// from 1 to 65535. Anything else (another scheme, no host, a port that is not a number, too
// large, or an unclosed IPv6 bracket) is no upstream address.
std::optional<UpstreamAddress> parse_upstream_address(std::string_view address);

// Whether the player may fetch an address upstream at all: it parses as above.
bool is_upstream_address(std::string_view address);

// Whether a redirect from one upstream address to another may be followed: the target is an
// upstream address, and an https:// address is never left for http://. (How many redirects a
// fetch may take is kMaxRedirects, upstream_limits.h; where the target lies is address_policy.h.)
bool redirect_allowed(std::string_view from, std::string_view to);

} // namespace tv::player
