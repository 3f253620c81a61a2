#pragma once
// What kind of network an IP address lies on, as the player's address policy sees it.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tv::player {

enum class NetworkKind {
    Public,    // reachable from anywhere
    Private,   // a home or company network: 10/8, 172.16/12, 192.168/16, 100.64/10, fc00::/7, fec0::/10
    LinkLocal, // the local link: 169.254/16, fe80::/10
    Loopback,  // this computer: 127/8, ::1, and the unspecified 0/8 and ::, which reach it too
    Unusable,  // never a stream's server: multicast, broadcast and reserved ranges
};

// An IP address as network bytes: 4 of them for IPv4, 16 for IPv6.
struct IpAddress {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t size = 4;

    std::span<const std::uint8_t> view() const { return {bytes.data(), size}; }
};

// An IP literal as a URL host holds it: dotted IPv4 (four decimal numbers, 0 to 255) or IPv6
// (with "::" and a trailing dotted IPv4 allowed; no zone). Anything else is nullopt: a name.
std::optional<IpAddress> parse_ip_literal(std::string_view text);

// The kind of network of an address of 4 or 16 bytes (any other size is Unusable). An IPv4
// address mapped into IPv6 (::ffff:a.b.c.d) is the kind of its IPv4 address.
NetworkKind network_kind(std::span<const std::uint8_t> address);

// The kind of a host name before it is resolved, where the name alone says it: an IP literal,
// or "localhost" and names under ".localhost" (which resolve to this computer). nullopt for any
// other name: its resolved addresses decide.
std::optional<NetworkKind> network_kind_of_host(std::string_view host);

// The word a diagnostics line names a kind by ("public", "private", "link-local", "loopback",
// "unusable").
std::string_view network_kind_word(NetworkKind kind);

} // namespace tv::player
