/*
 * Classifies IP addresses into network kinds by matching prefix tables, one for IPv4 and one for
 * IPv6. An IPv4-mapped IPv6 address is looked up in the IPv4 table. Literals are parsed strictly:
 * dotted IPv4 needs exactly four decimal parts with no leading zeros. IPv6 allows one "::" and a
 * trailing dotted IPv4. network_kind_of_host strips brackets and one trailing dot from a host,
 * then tries an IP literal, then the localhost names. Otherwise it leaves the decision to the
 * resolved addresses.
 */
#include "player/network_kind.h"

#include <array>
#include <vector>

namespace tv::player {
namespace {

// An address range: the first `bits` bits of `prefix` (network bytes, as long as the address).
struct Range {
    // Only the first `bits` bits are compared; the bytes after them are zero and never read.
    std::array<std::uint8_t, 16> prefix;
    unsigned bits;
    NetworkKind kind;
};

// clang-format off
constexpr std::array<Range, 9> kIpv4Ranges = {{
    {{0}, 8, NetworkKind::Loopback},                 // "this network": 0.0.0.0 reaches this computer
    {{127}, 8, NetworkKind::Loopback},
    {{10}, 8, NetworkKind::Private},
    {{172, 16}, 12, NetworkKind::Private},
    {{192, 168}, 16, NetworkKind::Private},
    {{100, 64}, 10, NetworkKind::Private},           // carrier-grade NAT: the provider's side of a home
    {{169, 254}, 16, NetworkKind::LinkLocal},
    {{224}, 4, NetworkKind::Unusable},               // multicast
    {{240}, 4, NetworkKind::Unusable},               // reserved, and the broadcast address
}};
// No two ranges in either table overlap, so the table order does not change the result.
// IPv4-mapped addresses never reach this table because network_kind handles them first.
constexpr std::array<Range, 5> kIpv6Ranges = {{
    {{}, 127, NetworkKind::Loopback},                // :: and ::1 (the last bit is either)
    {{0xfc}, 7, NetworkKind::Private},               // unique local addresses
    {{0xfe, 0xc0}, 10, NetworkKind::Private},        // the former site-local addresses
    {{0xfe, 0x80}, 10, NetworkKind::LinkLocal},
    {{0xff}, 8, NetworkKind::Unusable},              // multicast
}};
// clang-format on

bool in_range(std::span<const std::uint8_t> address, const Range &range) {
    for (unsigned bit = 0; bit < range.bits; ++bit) {
        const unsigned mask = 0x80u >> (bit % 8);
        if ((address[bit / 8] & mask) != (range.prefix[bit / 8] & mask))
            return false;
    }
    return true;
}

// Public is what remains when no range matches.
template <std::size_t N>
NetworkKind kind_in(std::span<const std::uint8_t> address, const std::array<Range, N> &ranges) {
    for (const Range &range : ranges)
        if (in_range(address, range))
            return range.kind;
    return NetworkKind::Public;
}

// At most three digits, so the value cannot overflow. "0" is accepted, but "010" and "00" are
// rejected, so no leading-zero form parses. "256" is rejected by the max.
std::optional<unsigned> decimal(std::string_view text, unsigned max) {
    if (text.empty() || text.size() > 3 || (text.size() > 1 && text.front() == '0'))
        return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value <= max ? std::optional<unsigned>(value) : std::nullopt;
}

// Requires exactly three dots. For "1.2.3" the fourth pass finds no dot while i<3 is false, and
// the test fails. For "1.2.3.4.5" the fourth part "4.5" still holds a dot, and the test fails the
// same way.
std::optional<std::array<std::uint8_t, 4>> parse_ipv4(std::string_view text) {
    std::array<std::uint8_t, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t dot = text.find('.');
        if ((i < 3) == (dot == std::string_view::npos))
            return std::nullopt;
        const std::optional<unsigned> part = decimal(text.substr(0, dot), 255);
        if (!part)
            return std::nullopt;
        out[i] = static_cast<std::uint8_t>(*part);
        text = i < 3 ? text.substr(dot + 1) : std::string_view();
    }
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The 16-bit groups of one side of "::", with a trailing dotted IPv4 as two groups.
std::optional<std::vector<std::uint16_t>> ipv6_groups(std::string_view text, bool last_side) {
    std::vector<std::uint16_t> groups;
    if (text.empty())
        return groups;
    for (;;) {
        const std::size_t colon = text.find(':');
        const std::string_view group = text.substr(0, colon);
        if (colon == std::string_view::npos && last_side && group.find('.') != std::string_view::npos) {
            const auto v4 = parse_ipv4(group);
            if (!v4)
                return std::nullopt;
            groups.push_back(static_cast<std::uint16_t>((*v4)[0] << 8 | (*v4)[1]));
            groups.push_back(static_cast<std::uint16_t>((*v4)[2] << 8 | (*v4)[3]));
            return groups;
        }
        // An empty group (from a leading or trailing single colon) or more than four hex digits is
        // rejected. Four digits keep the value within 16 bits.
        if (group.empty() || group.size() > 4)
            return std::nullopt;
        unsigned value = 0;
        for (const char c : group) {
            const int digit = hex_digit(c);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        groups.push_back(static_cast<std::uint16_t>(value));
        if (colon == std::string_view::npos)
            return groups;
        text.remove_prefix(colon + 1);
    }
}

std::optional<std::array<std::uint8_t, 16>> parse_ipv6(std::string_view text) {
    // Splits at the first "::". Head and tail are parsed separately and the gap between them is
    // left as zero bytes.
    const std::size_t gap = text.find("::");
    std::optional<std::vector<std::uint16_t>> head;
    std::optional<std::vector<std::uint16_t>> tail;
    if (gap == std::string_view::npos) {
        head = ipv6_groups(text, true);
        tail = std::vector<std::uint16_t>();
    } else {
        // A second "::" is rejected. ":::" fails here too, because a "::" is found again one
        // position on.
        if (text.find("::", gap + 1) != std::string_view::npos)
            return std::nullopt;
        head = ipv6_groups(text.substr(0, gap), false);
        tail = ipv6_groups(text.substr(gap + 2), true);
    }
    if (!head || !tail)
        return std::nullopt;
    const std::size_t count = head->size() + tail->size();
    // Without "::" there must be exactly 8 groups. With it there may be at most 7, since "::"
    // stands for at least one zero group.
    if (gap == std::string_view::npos ? count != 8 : count > 7)
        return std::nullopt;
    std::array<std::uint8_t, 16> out{};
    for (std::size_t i = 0; i < head->size(); ++i) {
        out[2 * i] = static_cast<std::uint8_t>((*head)[i] >> 8);
        out[2 * i + 1] = static_cast<std::uint8_t>((*head)[i] & 0xff);
    }
    // The tail is placed at the end. Example: for "fe80::1", bytes 0–1 are fe 80, bytes 14–15 are
    // 00 01, and the zero-initialised bytes in between stay zero.
    const std::size_t first_tail = 8 - tail->size();
    for (std::size_t i = 0; i < tail->size(); ++i) {
        out[2 * (first_tail + i)] = static_cast<std::uint8_t>((*tail)[i] >> 8);
        out[2 * (first_tail + i) + 1] = static_cast<std::uint8_t>((*tail)[i] & 0xff);
    }
    return out;
}

} // namespace

std::optional<IpAddress> parse_ip_literal(std::string_view text) {
    IpAddress address;
    // IPv4 is tried first, so a plain dotted address never goes through the IPv6 parser.
    if (const auto v4 = parse_ipv4(text)) {
        std::copy(v4->begin(), v4->end(), address.bytes.begin());
        address.size = 4;
        return address;
    }
    if (const auto v6 = parse_ipv6(text)) {
        address.bytes = *v6;
        address.size = 16;
        return address;
    }
    return std::nullopt;
}

NetworkKind network_kind(std::span<const std::uint8_t> address) {
    if (address.size() == 4)
        return kind_in(address, kIpv4Ranges);
    // Any length other than 4 or 16 counts as Unusable.
    if (address.size() != 16)
        return NetworkKind::Unusable;
    constexpr std::array<std::uint8_t, 12> kMappedPrefix = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::equal(kMappedPrefix.begin(), kMappedPrefix.end(), address.begin()))
        return kind_in(address.subspan(12), kIpv4Ranges);
    return kind_in(address, kIpv6Ranges);
}

std::optional<NetworkKind> network_kind_of_host(std::string_view host) {
    // Brackets are removed only as a pair around the whole host.
    if (host.starts_with('[') && host.ends_with(']'))
        host = host.substr(1, host.size() - 2);
    // Only one trailing dot is removed.
    if (host.ends_with('.'))
        host.remove_suffix(1); // the root of the name space: "localhost." is "localhost"
    if (const std::optional<IpAddress> literal = parse_ip_literal(host))
        return network_kind(literal->view());
    if (host == "localhost" || host.ends_with(".localhost"))
        return NetworkKind::Loopback;
    return std::nullopt;
}

std::string_view network_kind_word(NetworkKind kind) {
    switch (kind) {
    case NetworkKind::Public:
        return "public";
    case NetworkKind::Private:
        return "private";
    case NetworkKind::LinkLocal:
        return "link-local";
    case NetworkKind::Loopback:
        return "loopback";
    case NetworkKind::Unusable:
        return "unusable";
    }
    // Reached only for a value outside the enumerators.
    return "unusable";
}

} // namespace tv::player
