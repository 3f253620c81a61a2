/*
 * Builds the one table of HTTP client cases and runs a case against any client. Each case pairs a
 * loopback responder with the limits, body, status, reason, request count, head lines, stop timing
 * and time-out flag it expects. check_http_case starts a server for the responder, or picks an
 * unused port when there is none, makes the client from the case's limits, calls get as the stop
 * timing demands, then compares the HttpResult field by field. The table is built once, on first
 * use, and shared by every client's suite.
 */
#include "http_client_cases.h"

#include <gtest/gtest.h>

#include <stop_token>
#include <thread>

namespace tv::test {
namespace {

using namespace std::chrono_literals;

// Repeats a to z so a cut body can be compared byte by byte; size 28 gives the alphabet followed
// by "ab".
std::string patterned_bytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

// 8 MiB is 8388608 bytes, the length the default-cap case expects the body cut to and the number
// its reason names.
constexpr std::size_t kEightMiB = 8u * 1024u * 1024u;

// Each entry fills HttpCase in field order (name, responder, limits, body, status, reason,
// requests, head_lines, stop, timed_out); fields left out keep their defaults, so status 200, no
// reason and no request count.
std::vector<HttpCase> make_cases() {
    // One MiB past the expected cut; built once here and copied into its responder.
    const std::string nine_mib = patterned_bytes(9u * 1024u * 1024u);
    return {
        {"Ok",
         [](const ReceivedRequest &, ResponseStream &out) { out.send(http_response(200, "OK", "<p>a=1</p>")); },
         {},
         "<p>a=1</p>"},
        {"NotFoundBodyIsReturned",
         [](const ReceivedRequest &, ResponseStream &out) {
             // A 404 still completes the transfer: its body comes back and no reason is expected.
             out.send(http_response(404, "Not Found", "no such page"));
         },
         {},
         "no such page",
         404},
        {"ZeroByteKept",
         [](const ReceivedRequest &, ResponseStream &out) {
             // The embedded zero checks that the body is kept by length and not cut at the zero.
             out.send(http_response(200, "OK", std::string("ab\0cd", 5)));
         },
         {},
         std::string("ab\0cd", 5)},
        {"TruncatedBodyKeepsWhatArrived",
         [](const ReceivedRequest &, ResponseStream &out) {
             // The head announces 100 bytes but only the 7 of "partial" arrive before the close,
             // so those 7 are kept and the short transfer is reported.
             out.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\npartial");
         },
         {},
         "partial",
         200,
         "transfer closed"},
        {"StalledServerTimesOutWithWhatArrived",
         [](const ReceivedRequest &, ResponseStream &out) {
             // Limits {300} set a 300 ms total time-out and keep the default cap; the server
             // stalls 10 s after "abc", so the time-out ends the transfer with "abc" and timed_out
             // set.
             out.send("HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nabc");
             out.stall(10s);
             out.send("def");
         },
         {300},
         "abc",
         200,
         "timed out",
         std::nullopt,
         {},
         StopRequest::Never,
         true},
        {"BodyBeyondCapIsCut",
         [](const ReceivedRequest &, ResponseStream &out) {
             // With a 1000-byte cap, the first 1000 of the 5000 bytes are kept: 38 whole alphabets
             // and then a to l.
             out.send(http_response(200, "OK", patterned_bytes(5000)));
         },
         {platform::kTotalTimeoutMs, 1000},
         patterned_bytes(1000),
         200,
         "larger than 1000 bytes"},
        {"BodyBeyondDefaultCapIsCutAtEightMiB",
         [nine_mib](const ReceivedRequest &, ResponseStream &out) { out.send(http_response(200, "OK", nine_mib)); },
         {},
         nine_mib.substr(0, kEightMiB),
         200,
         "larger than 8388608 bytes"},
        {"BodyExactlyAtCapIsWhole",
         [](const ReceivedRequest &, ResponseStream &out) {
             // A body exactly at the cap is not cut, so no reason is expected.
             out.send(http_response(200, "OK", patterned_bytes(1000)));
         },
         {platform::kTotalTimeoutMs, 1000},
         patterned_bytes(1000)},
        {"RedirectToHttpIsFollowed",
         [](const ReceivedRequest &request, ResponseStream &out) {
             // Only the first path redirects; the relative Location is resolved against the same
             // server, so two requests arrive.
             if (request.path == "/page.htm")
                 out.send(http_response(302, "Found", "moved", "Location: /moved.htm\r\n"));
             else
                 out.send(http_response(200, "OK", "arrived at " + request.path));
         },
         {},
         "arrived at /moved.htm",
         200,
         std::nullopt,
         2},
        {"RedirectLoopStopsAfterFiveRedirects",
         [](const ReceivedRequest &request, ResponseStream &out) {
             // Each answer adds one 'x' to the path, so no address repeats and only the redirect
             // limit ends it: six requests, with an empty body expected and "again" left out.
             out.send(http_response(302, "Found", "again", "Location: " + request.path + "x\r\n"));
         },
         {},
         "",
         302,
         "redirect",
         6}, // the request and five redirects
        {"RedirectToAFileIsNotFollowed",
         [](const ReceivedRequest &, ResponseStream &out) {
             // The status is not checked; any reason will do, and only the first request may reach
             // the server.
             out.send(http_response(302, "Found", "", "Location: file:///etc/passwd\r\n"));
         },
         {},
         "",
         std::nullopt,
         "",
         1},
        {"RedirectToFtpIsNotFollowed",
         [](const ReceivedRequest &, ResponseStream &out) {
             // Same as the file case: one request, any reason, and the ftp address never
             // contacted.
             out.send(http_response(302, "Found", "", "Location: ftp://127.0.0.1:21/file\r\n"));
         },
         {},
         "",
         std::nullopt,
         "",
         1},
        {"RefusedConnectionGivesTheReason", nullptr, {}, "", 0, "onnect"},
        {"AsksCachesToStandAside",
         [](const ReceivedRequest &, ResponseStream &out) { out.send(http_response(200, "OK", "x")); },
         {},
         "x",
         200,
         std::nullopt,
         1,
         {"GET /page.htm HTTP/1.1", "Cache-Control: no-cache", "Pragma: no-cache"}},
        // A close asked for during a read: the stop wakes the transfer, which ends with the bytes that
        // had arrived, long before the stalled server or the time-out would end it.
        {"AStopEndsAStalledTransferWithWhatArrived",
         [](const ReceivedRequest &, ResponseStream &out) {
             // Without Connection: close, the head promises 100 bytes and the stall keeps the
             // socket open, so only the stop can end the transfer early.
             out.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial");
             out.stall(10s);
         },
         {},
         "partial",
         200,
         "stopped",
         1,
         {},
         StopRequest::AfterTheFirstBytes},
        {"AStopBeforeTheStartSendsNothing",
         [](const ReceivedRequest &, ResponseStream &out) { out.send(http_response(200, "OK", "body")); },
         {},
         "",
         std::nullopt,
         "stopped",
         0,
         {},
         StopRequest::BeforeTheStart},
    };
}

} // namespace

// The static is built on the first call; later calls return the same table.
const std::vector<HttpCase> &http_client_cases() {
    static const std::vector<HttpCase> cases = make_cases();
    return cases;
}

// Every expectation is non-fatal apart from the ASSERT on head lines, so one run reports every
// difference.
void check_http_case(const HttpCase &c, const HttpClientMaker &make_client) {
    std::unique_ptr<LoopbackHttpServer> server;
    // For a case with no responder this address has no listener, so the connection is refused.
    std::string url = "http://127.0.0.1:" + std::to_string(unused_loopback_port()) + "/page.htm";
    if (c.responder) {
        server = std::make_unique<LoopbackHttpServer>(c.responder);
        url = server->url("/page.htm");
    }
    const std::unique_ptr<platform::Http> client = make_client(c.limits);
    std::stop_source stop;
    platform::HttpResult result;
    // The start time feeds the 5 s check in the AfterTheFirstBytes branch.
    const auto started = std::chrono::steady_clock::now();
    switch (c.stop) {
    case StopRequest::Never:
        result = client->get(url);
        break;
    case StopRequest::BeforeTheStart:
        // The token is already stopped when get starts, and the server's connection count is
        // checked further down.
        stop.request_stop();
        result = client->get(url, stop.get_token());
        break;
    case StopRequest::AfterTheFirstBytes: {
        // The read runs on its own thread so this one can stop it mid-transfer; result is written
        // there and read here only after join.
        std::thread reader([&] { result = client->get(url, stop.get_token()); });
        // Waits at most 500 × 10 ms = 5 s for the server to record the request, and not at all
        // without a server.
        for (int i = 0; i < 500 && server && server->requests().empty(); ++i)
            std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(200ms); // the head and the first bytes have arrived
        stop.request_stop();
        reader.join();
        // Well inside the stalled server's 10 s: the stop, not the server, ended the transfer.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << "the transfer waited for the server";
        break;
    }
    }
    EXPECT_EQ(result.stopped, c.stop != StopRequest::Never);
    EXPECT_EQ(result.timed_out, c.timed_out) << "told apart from the other failures by its kind, not its words";

    // Sizes are compared first so a mismatch prints two lengths and not megabytes of body.
    EXPECT_EQ(result.body.size(), c.body.size());
    EXPECT_TRUE(result.body == c.body) << "the body differs";
    if (c.status) {
        EXPECT_EQ(result.status, *c.status);
    }
    // A missing reason demands no error, an empty one any error, any other text an error
    // containing it.
    if (!c.reason)
        EXPECT_EQ(result.error, "");
    else if (c.reason->empty())
        EXPECT_NE(result.error, "");
    else
        EXPECT_NE(result.error.find(*c.reason), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << "one line on standard error, as the read reports it";
    // Without a server there are no requests or connections to count.
    if (!server)
        return;
    const auto requests = server->requests();
    if (c.requests) {
        EXPECT_EQ(requests.size(), *c.requests);
    }
    if (c.stop == StopRequest::BeforeTheStart) {
        EXPECT_EQ(server->connections(), 0) << "a stopped request is never sent";
    }
    for (const std::string &line : c.head_lines) {
        ASSERT_FALSE(requests.empty());
        // The CRLFs around each line make it match whole, and the leading "\r\n" lets the request
        // line at the very start match too.
        EXPECT_NE(("\r\n" + requests.front().head).find("\r\n" + line + "\r\n"), std::string::npos)
            << requests.front().head;
    }
}

} // namespace tv::test
