#pragma once
// HTTP GET seam: one blocking request; the body bytes, the status and why it failed.
#include <stop_token>
#include <string>
#include <string_view>

namespace tv::platform {

// The error of a transfer that a stop request ended.
inline constexpr std::string_view kStoppedReason = "stopped: the program was asked to close a window";

struct HttpResult {
    // The body whatever the status; after a failure, the bytes that had arrived (often none).
    std::string body;
    // The status of the last response received (after redirects); 0 when none arrived.
    long status = 0;
    // Empty when the transfer completed; otherwise why it did not, in words.
    std::string error;
    // True when a stop request ended the transfer (or it never started): error then says so.
    bool stopped = false;
    // True when a time-out (of the connection or of the whole transfer) ended it: error then
    // says which, in the client's words.
    bool timed_out = false;

    // A complete transfer whose last response was a success (2xx): not an error page, not a
    // redirection left unfollowed.
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

class Http {
public:
    virtual ~Http() = default;
    // Blocking GET that bypasses caches. Never throws. May be called from any thread, one
    // request at a time. A stop request on `stop` (from any thread) ends the transfer at once;
    // the result is then `stopped`, with the bytes that had arrived.
    virtual HttpResult get(const std::string &url, std::stop_token stop = {}) = 0;
};

} // namespace tv::platform
