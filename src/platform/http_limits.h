#pragma once
// The limits every HTTP request of the portal keeps, on every platform (libcurl on Linux, WinINet
// on Windows), shared with the maintainer's tool so that it fetches pages and addresses the way
// the portal does.
#include <cstddef>
#include <string_view>

namespace tv::platform {

inline constexpr long kConnectTimeoutMs = 10'000;
inline constexpr long kTotalTimeoutMs = 30'000;
// Bytes kept of a body; the transfer stops once this many have arrived.
inline constexpr std::size_t kBodyCap = 8u * 1024u * 1024u;
inline constexpr long kMaxRedirects = 5;
// Schemes a request may use, and a redirect may lead to.
inline constexpr const char *kWebProtocols = "http,https";
inline constexpr std::string_view kUserAgent = "tvportal/0.1";

} // namespace tv::platform
