#pragma once
// HTTP GET on libcurl: one blocking request per call, caches bypassed, bounded in time and size.
#include "platform/http.h"
#include "platform/http_limits.h"

#include <cstddef>
#include <string>

namespace tv::platform::linux_desktop {

struct CurlHttpOptions {
    long connect_timeout_ms = kConnectTimeoutMs;
    long total_timeout_ms = kTotalTimeoutMs;
    // Bytes kept of a body; the transfer stops once this many have arrived.
    std::size_t body_cap = kBodyCap;
    long max_redirects = kMaxRedirects;
    std::string user_agent = std::string(kUserAgent);
    // A file of certificates to trust instead of the system's; empty in the program. Tests use
    // it to trust their own loopback TLS server.
    std::string ca_file;
};

class CurlHttp : public Http {
public:
    explicit CurlHttp(CurlHttpOptions options = {});
    // The body whatever the status, the last status, and libcurl's reason when the transfer did
    // not complete (the body then holds the bytes that had arrived). An option libcurl refuses
    // gives the empty body and names the option as the reason. Redirects from an https address
    // go to https addresses only. A stop request wakes the transfer's wait at once and ends it.
    HttpResult get(const std::string &url, std::stop_token stop = {}) noexcept override;

private:
    CurlHttpOptions options_;
};

} // namespace tv::platform::linux_desktop
