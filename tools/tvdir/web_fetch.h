#pragma once
// Concurrent GET requests on libcurl's multi interface, each bounded the way the portal bounds
// its own: http and https only, at most five redirects (an https address stays on https), a
// connect and a total time-out, and a cap on the bytes kept.
#include "page_cap.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace tv::tvdir {

struct FetchLimits {
    std::chrono::milliseconds connect_timeout{};
    std::chrono::milliseconds total_timeout{};
    std::size_t body_cap = 0;
    // Bytes looked through in all, past the cap included, to say what the cap cut off (a page
    // read); at most body_cap when nothing past the cap is wanted.
    std::size_t scan_limit = 0;
};

// The outcome of one request.
struct FetchResult {
    enum class Outcome {
        Answered,        // an HTTP answer arrived (any status); the body is whole or cut at the cap
        Refused,         // no connection: refused, no such host, reset, nothing answered
        TimedOut,        // the connect or total time-out passed
        RedirectRefused, // a redirect led to a scheme the limits do not allow
        TooManyRedirects,
    };
    Outcome outcome = Outcome::Refused;
    long status = 0;
    std::string final_address;   // after redirects
    std::string redirect_target; // where a refused redirect pointed
    std::string content_type;
    std::string content_disposition; // of the final answer
    std::string body;
    PastCap past_cap;                              // what the cap cut off, when the limits asked to look past it
    long redirects = 0;                            // redirects followed
    std::string reason;                            // libcurl's words when there was no answer
    std::chrono::steady_clock::time_point started; // when the request left the queue
    // Where a request without an answer stopped: resolving the host's name, connecting to it (no
    // route, refused, or no answer to the handshake), or later.
    enum class Stop { None, Name, Connect, Later };
    Stop stopped = Stop::None;
};

// Runs requests, at most `parallel` at a time. A finished request's callback may queue more;
// those run before requests queued earlier, so that a chain started keeps its place.
class FetchPool {
public:
    using Done = std::function<void(FetchResult)>;
    explicit FetchPool(std::size_t parallel);
    ~FetchPool();
    FetchPool(const FetchPool &) = delete;
    FetchPool &operator=(const FetchPool &) = delete;

    // Queues a GET; a failure to set the request up is reported through the callback.
    void add(std::string address, FetchLimits limits, Done done, bool urgent = false);
    // Runs until no request is queued or running. `on_step` runs after each finished request.
    void run(const std::function<void()> &on_step = {});

private:
    struct Request;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One GET with the portal's own limits and cache-bypassing headers, as the portal reads the
// directory page.
FetchResult fetch_like_the_portal(const std::string &address);

} // namespace tv::tvdir
