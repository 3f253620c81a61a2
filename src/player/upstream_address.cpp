#include "player/upstream_address.h"

#include <algorithm>
#include <cctype>

namespace tv::player {
namespace {

// Each byte goes through unsigned char so that bytes above 127 are a valid argument to
// std::tolower.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The port text after a host: empty (the scheme's default) or 1 to 65535 in decimal digits.
std::optional<std::uint16_t> port_of(std::string_view text, std::uint16_t default_port) {
    if (text.empty())
        return default_port;
    // Five digits are enough for 65535. The limit also bounds the loop, so value stays at most
    // 99999 and cannot overflow.
    if (text.size() > 5)
        return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    // "0" and "65536" are refused and "8080" gives 8080. Leading zeros pass: "00080" is five
    // characters and gives 80.
    if (value == 0 || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

} // namespace

std::optional<UpstreamAddress> parse_upstream_address(std::string_view address) {
    const std::size_t scheme_end = address.find("://");
    if (scheme_end == std::string_view::npos)
        return std::nullopt;
    // The port stays 0 until port_of accepts the port text. "HTTPS" lowercases to "https" before
    // the comparisons below.
    UpstreamAddress parts{lower(address.substr(0, scheme_end)), {}, 0};
    std::uint16_t default_port = 0;
    if (parts.scheme == "http")
        default_port = 80;
    else if (parts.scheme == "https")
        default_port = 443;
    else
        return std::nullopt;

    std::string_view authority = address.substr(scheme_end + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // The last '@' is used, so an '@' inside the user part cannot leak into the host.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1); // user information names no place
    std::string_view host;
    std::string_view port;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        // For "[::1]:8080" the host is "::1" and the rest is ":8080". Any text after ']' that does
        // not start with ':' is refused.
        host = authority.substr(1, close - 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':'))
            return std::nullopt;
        // "[::1]:" leaves an empty port, which port_of turns into the default port.
        port = rest.empty() ? rest : rest.substr(1);
    } else {
        const std::size_t colon = authority.rfind(':');
        // With no colon, substr(0, npos) keeps the whole authority as the host and the port stays
        // empty.
        host = authority.substr(0, colon);
        port = colon == std::string_view::npos ? std::string_view() : authority.substr(colon + 1);
    }
    if (host.empty())
        return std::nullopt;
    const std::optional<std::uint16_t> number = port_of(port, default_port);
    if (!number)
        return std::nullopt;
    parts.host = lower(host);
    parts.port = *number;
    return parts;
}

bool is_upstream_address(std::string_view address) {
    return parse_upstream_address(address).has_value();
}

bool redirect_allowed(std::string_view from, std::string_view to) {
    const std::optional<UpstreamAddress> target = parse_upstream_address(to);
    if (!target)
        return false;
    const std::optional<UpstreamAddress> source = parse_upstream_address(from);
    return !(source && source->scheme == "https" && target->scheme == "http");
}

} // namespace tv::player
