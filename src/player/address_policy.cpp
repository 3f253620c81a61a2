/*
 * Decides whether the player may fetch an address. The address is parsed as an upstream http or
 * https address, then its port is checked against the refused list, then its network kind is
 * weighed against the channel's own kind. address_refusal runs before name resolution.
 * resolved_refusal applies the same kind rule to each resolved address. refusal_text turns a
 * Refusal into words for diagnostics.
 */
#include "player/address_policy.h"

#include "player/upstream_address.h"

#include <algorithm>
#include <array>
#include <optional>

namespace tv::player {
namespace {

// The ports browsers refuse to pages (the Fetch standard's list, which WebKit applies, with 0
// and 65535, which WebKit refuses too), in ascending order.
// clang-format off
constexpr std::array<std::uint16_t, 84> kRefusedPorts = {
    0, 1, 7, 9, 11, 13, 15, 17, 19, 20, 21, 22, 23, 25, 37, 42, 43, 53, 69, 77, 79, 87, 95, 101, 102, 103,
    104, 109, 110, 111, 113, 115, 117, 119, 123, 135, 137, 139, 143, 161, 179, 389, 427, 465, 512, 513, 514,
    515, 526, 530, 531, 532, 540, 548, 554, 556, 563, 587, 601, 636, 989, 990, 993, 995, 1719, 1720, 1723,
    2049, 3659, 4045, 4190, 5060, 5061, 6000, 6566, 6665, 6666, 6667, 6668, 6669, 6679, 6697, 10080, 65535,
};
// clang-format on

Refusal kind_refusal(NetworkKind channel, NetworkKind target) {
    // Checked before network_allowed so that an unusable target is reported as Unusable and not as
    // OtherNetwork, although both refuse it.
    if (target == NetworkKind::Unusable)
        return Refusal::Unusable;
    return network_allowed(channel, target) ? Refusal::None : Refusal::OtherNetwork;
}

} // namespace

bool port_refused(std::uint16_t port) {
    return std::binary_search(kRefusedPorts.begin(), kRefusedPorts.end(), port);
}

bool network_allowed(NetworkKind channel, NetworkKind target) {
    if (target == NetworkKind::Public)
        return true;
    if (target == NetworkKind::Unusable)
        return false;
    // Non-public targets need the same kind as the channel. A Private channel may reach a Private
    // host, while a Public or Loopback channel may not reach a Private one.
    return target == channel;
}

Refusal address_refusal(NetworkKind channel, std::string_view address) {
    const std::optional<UpstreamAddress> parts = parse_upstream_address(address);
    if (!parts)
        return Refusal::NotUpstream;
    if (port_refused(parts->port))
        return Refusal::RefusedPort;
    // A host that must be resolved gives nullopt here and falls through to None.
    if (const std::optional<NetworkKind> kind = network_kind_of_host(parts->host))
        return kind_refusal(channel, *kind);
    return Refusal::None;
}

Refusal resolved_refusal(NetworkKind channel, std::span<const std::uint8_t> address) {
    return kind_refusal(channel, network_kind(address));
}

std::string refusal_text(Refusal refusal, std::string_view address, NetworkKind channel, NetworkKind target) {
    const std::optional<UpstreamAddress> parts = parse_upstream_address(address);
    // When the address does not parse, the whole address stands in for the host in the message.
    const std::string host = parts ? parts->host : std::string(address);
    switch (refusal) {
    case Refusal::None:
        return {};
    case Refusal::NotUpstream:
        return "not an http or https address";
    case Refusal::RefusedPort:
        // If the address does not parse, port 0 is printed.
        return "port " + std::to_string(parts ? parts->port : 0) + " is refused to pages";
    case Refusal::OtherNetwork:
        return host + " is on a " + std::string(network_kind_word(target)) + " network and the channel on a " +
               std::string(network_kind_word(channel)) + " one";
    case Refusal::Unusable:
        return host + " is a multicast, broadcast or reserved address";
    }
    // Reached only for a value outside the enumerators.
    return {};
}

} // namespace tv::player
