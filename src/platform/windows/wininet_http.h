#pragma once
// HTTP GET on WinINet: one blocking request per call, caches bypassed, bounded in time and size,
// with the same limits as the Linux client (platform/http_limits.h).
#include "platform/http.h"
#include "platform/http_limits.h"

#include <cstddef>
#include <string>

namespace tv::platform::windows_desktop {

struct WinInetHttpOptions {
    long connect_timeout_ms = kConnectTimeoutMs;
    long total_timeout_ms = kTotalTimeoutMs;
    // Bytes kept of a body; the transfer stops once this many have arrived.
    std::size_t body_cap = kBodyCap;
    long max_redirects = kMaxRedirects;
    std::string user_agent = std::string(kUserAgent);
};

class WinInetHttp : public Http {
public:
    explicit WinInetHttp(WinInetHttpOptions options = {});
    // The body whatever the status, the last status, and the reason when the transfer did not
    // complete (the body then holds the bytes that had arrived). Only http and https addresses are
    // requested; redirects are followed here, not by WinINet, at most max_redirects of them, to
    // http or https, and from an https address to https only. WinINet's cache is neither read nor
    // written. The request runs on a thread of its own, so that the call returns when the total
    // time is up, with what had arrived, whatever WinINet is blocked in.
    HttpResult get(const std::string &url, std::stop_token stop = {}) noexcept override;

private:
    WinInetHttpOptions options_;
};

} // namespace tv::platform::windows_desktop
