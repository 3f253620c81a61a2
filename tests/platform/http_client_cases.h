#pragma once
// The one table of cases every HTTP client of the portal must answer alike (libcurl on Linux,
// WinINet on Windows): loopback servers that answer well, badly, slowly, too much or in circles.
#include "loopback_http_server.h"
#include "platform/http.h"
#include "platform/http_limits.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tv::test {

// The limits a case sets on the client; the rest are the portal's own.
struct HttpCaseLimits {
    long total_timeout_ms = platform::kTotalTimeoutMs;
    std::size_t body_cap = platform::kBodyCap;
};

// When the case asks the client to stop, as a close during a read does.
enum class StopRequest {
    Never,
    BeforeTheStart,     // the token is stopped before the call
    AfterTheFirstBytes, // from another thread, once the request and its first bytes have arrived
};

struct HttpCase {
    const char *name;
    // What the server answers; none: nothing listens at the address.
    LoopbackHttpServer::Responder responder;
    HttpCaseLimits limits = {};
    std::string body = {};
    // The status reported; nullopt: not checked.
    std::optional<long> status = 200;
    // nullopt: the transfer completed (no reason). Otherwise it did not, and the reason contains
    // this text (any reason when it is empty).
    std::optional<std::string> reason = std::nullopt;
    // How many requests the server received; nullopt: not counted.
    std::optional<std::size_t> requests = std::nullopt;
    // Lines the request's head carries.
    std::vector<std::string> head_lines = {};
    StopRequest stop = StopRequest::Never; // the result is then `stopped`, and no other is
    bool timed_out = false;                // a time-out ended the transfer (HttpResult::timed_out)
};

// A test's name for the case.
inline void PrintTo(const HttpCase &c, std::ostream *out) {
    *out << c.name;
}

const std::vector<HttpCase> &http_client_cases();

using HttpClientMaker = std::function<std::unique_ptr<platform::Http>(const HttpCaseLimits &)>;

// Runs the case against a client made for its limits, with GoogleTest expectations.
void check_http_case(const HttpCase &c, const HttpClientMaker &make_client);

} // namespace tv::test
