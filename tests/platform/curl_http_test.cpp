#include "platform/linux/curl_http.h"

#include "loopback_http_server.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stop_token>
#include <thread>
#include <unistd.h>

namespace {

using tv::platform::linux_desktop::CurlHttp;
using tv::platform::linux_desktop::CurlHttpOptions;
using tv::test::http_response;
using tv::test::LoopbackHttpServer;
using tv::test::ReceivedRequest;
using tv::test::ResponseStream;
using namespace std::chrono_literals;

// Loopback requests must never be sent through a proxy from the environment.
class CurlHttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char *name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
    }
};

std::string patterned_bytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

CurlHttpOptions with_timeout(long total_ms) {
    CurlHttpOptions options;
    options.total_timeout_ms = total_ms;
    return options;
}

CurlHttpOptions with_cap(std::size_t cap) {
    CurlHttpOptions options;
    options.body_cap = cap;
    return options;
}

struct BodyCase {
    const char *name;
    LoopbackHttpServer::Responder responder;
    CurlHttpOptions options;
    std::string expected;
    long status = 200;
    // Part of the reason given when the transfer did not complete; empty when it did.
    std::string reason = {};
};

class CurlHttpBodyTest : public CurlHttpTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(CurlHttpBodyTest, ReturnsTheBytesThatArrived) {
    const BodyCase &c = GetParam();
    LoopbackHttpServer server(c.responder);
    CurlHttp http(c.options);
    const tv::platform::HttpResult result = http.get(server.url("/page.htm"));
    EXPECT_EQ(result.body, c.expected);
    EXPECT_EQ(result.status, c.status);
    if (c.reason.empty())
        EXPECT_EQ(result.error, "");
    else
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
}

const std::string nine_mib = patterned_bytes(9u * 1024u * 1024u);

INSTANTIATE_TEST_SUITE_P(
    Responses, CurlHttpBodyTest,
    ::testing::Values(
        BodyCase{"Ok",
                 [](const ReceivedRequest &, ResponseStream &out) { out.send(http_response(200, "OK", "<p>a=1</p>")); },
                 {},
                 "<p>a=1</p>"},
        BodyCase{"NotFoundBodyIsReturned",
                 [](const ReceivedRequest &, ResponseStream &out) {
                     out.send(http_response(404, "Not Found", "no such page"));
                 },
                 {},
                 "no such page",
                 404},
        BodyCase{"ZeroByteKept",
                 [](const ReceivedRequest &, ResponseStream &out) {
                     out.send(http_response(200, "OK", std::string("ab\0cd", 5)));
                 },
                 {},
                 std::string("ab\0cd", 5)},
        BodyCase{"TruncatedBodyKeepsWhatArrived",
                 [](const ReceivedRequest &, ResponseStream &out) {
                     out.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\npartial");
                 },
                 {},
                 "partial",
                 200,
                 "transfer closed"},
        BodyCase{"StalledServerTimesOutWithWhatArrived",
                 [](const ReceivedRequest &, ResponseStream &out) {
                     out.send("HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nabc");
                     out.stall(10s);
                     out.send("def");
                 },
                 with_timeout(300), "abc", 200, "timed out"},
        BodyCase{"BodyBeyondCapIsCut",
                 [](const ReceivedRequest &, ResponseStream &out) {
                     out.send(http_response(200, "OK", patterned_bytes(5000)));
                 },
                 with_cap(1000), patterned_bytes(1000), 200, "larger than 1000 bytes"},
        BodyCase{"BodyBeyondDefaultCapIsCutAtEightMiB",
                 [](const ReceivedRequest &, ResponseStream &out) { out.send(http_response(200, "OK", nine_mib)); },
                 {},
                 nine_mib.substr(0, 8u * 1024u * 1024u),
                 200,
                 "larger than 8388608 bytes"},
        BodyCase{"BodyExactlyAtCapIsWhole",
                 [](const ReceivedRequest &, ResponseStream &out) {
                     out.send(http_response(200, "OK", patterned_bytes(1000)));
                 },
                 with_cap(1000), patterned_bytes(1000)},
        BodyCase{"RedirectToHttpIsFollowed",
                 [](const ReceivedRequest &request, ResponseStream &out) {
                     if (request.path == "/page.htm")
                         out.send(http_response(302, "Found", "moved", "Location: /moved.htm\r\n"));
                     else
                         out.send(http_response(200, "OK", "arrived at " + request.path));
                 },
                 {},
                 "arrived at /moved.htm"}),
    [](const ::testing::TestParamInfo<BodyCase> &info) { return std::string(info.param.name); });

TEST_F(CurlHttpTest, RefusedConnectionGivesEmptyBodyAndTheReason) {
    CurlHttp http;
    const auto result = http.get("http://127.0.0.1:" + std::to_string(tv::test::unused_loopback_port()) + "/");
    EXPECT_EQ(result.body, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.error.find("onnect"), std::string::npos) << result.error;
    EXPECT_FALSE(result.ok());
}

TEST_F(CurlHttpTest, AsksCachesToStandAside) {
    LoopbackHttpServer server(
        [](const ReceivedRequest &, ResponseStream &out) { out.send(http_response(200, "OK", "x")); });
    CurlHttp http;
    http.get(server.url("/"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].head.starts_with("GET / HTTP/1.1\r\n")) << requests[0].head;
    EXPECT_NE(requests[0].head.find("\r\nCache-Control: no-cache\r\n"), std::string::npos) << requests[0].head;
    EXPECT_NE(requests[0].head.find("\r\nPragma: no-cache\r\n"), std::string::npos) << requests[0].head;
}

TEST_F(CurlHttpTest, RedirectLoopStopsAfterFiveRedirects) {
    LoopbackHttpServer server([](const ReceivedRequest &request, ResponseStream &out) {
        out.send(http_response(302, "Found", "again", "Location: " + request.path + "x\r\n"));
    });
    CurlHttp http;
    const auto result = http.get(server.url("/loop"));
    EXPECT_EQ(result.body, "");
    EXPECT_EQ(result.status, 302);
    EXPECT_NE(result.error.find("redirect"), std::string::npos) << result.error;
    EXPECT_EQ(server.requests().size(), 6u); // the request and five redirects
}

// A private file that a redirect or a request might try to read.
class SecretFile {
public:
    SecretFile() : path_(make_path()) { std::ofstream(path_) << "secret contents"; }
    ~SecretFile() { std::remove(path_.c_str()); }
    SecretFile(const SecretFile &) = delete;
    SecretFile &operator=(const SecretFile &) = delete;
    std::string url() const { return "file://" + path_; }

private:
    static std::string make_path() {
        std::string pattern = ::testing::TempDir() + "curl-secret-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd >= 0)
            close(fd);
        return pattern;
    }
    std::string path_;
};

TEST_F(CurlHttpTest, RedirectsLeaveHttpOnlyForHttps) {
    SecretFile secret;
    LoopbackHttpServer ftp_target([](const ReceivedRequest &, ResponseStream &out) { out.send("220 ready\r\n"); });
    const std::string ftp_url = "ftp://127.0.0.1:" + std::to_string(ftp_target.port()) + "/file";
    for (const std::string &target : {secret.url(), ftp_url}) {
        SCOPED_TRACE(target);
        LoopbackHttpServer server([&target](const ReceivedRequest &, ResponseStream &out) {
            out.send(http_response(302, "Found", "", "Location: " + target + "\r\n"));
        });
        CurlHttp http;
        const auto result = http.get(server.url("/"));
        EXPECT_EQ(result.body, "");
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(server.requests().size(), 1u);
    }
    EXPECT_EQ(ftp_target.connections(), 0);
}

TEST_F(CurlHttpTest, RequestsOnlyHttpAddresses) {
    SecretFile secret;
    LoopbackHttpServer ftp_target([](const ReceivedRequest &, ResponseStream &out) { out.send("220 ready\r\n"); });
    CurlHttp http;
    for (const std::string &url :
         {secret.url(), "ftp://127.0.0.1:" + std::to_string(ftp_target.port()) + "/file", std::string()}) {
        SCOPED_TRACE(url);
        const auto result = http.get(url);
        EXPECT_EQ(result.body, "");
        EXPECT_NE(result.error, "");
    }
    EXPECT_EQ(ftp_target.connections(), 0);
}

// A loopback HTTPS server (tls_redirect_server.py) with a certificate of its own, made for the
// run and trusted through the client's ca_file option; it ends after `requests` requests.
class TlsServer {
public:
    TlsServer(const tv::test::ScratchDir &dir, int requests)
        : cert_((dir / "cert.pem").string()),
          pipe_(popen(
              ("python3 " TV_TLS_SERVER " '" + dir.path().string() + "' " + std::to_string(requests) + " 20").c_str(),
              "r")) {
        char line[32] = {};
        if (pipe_ != nullptr && std::fgets(line, sizeof line, pipe_.get()) != nullptr)
            port_ = std::atoi(line);
    }
    int port() const { return port_; }
    const std::string &cert() const { return cert_; }
    std::string url(const std::string &path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

private:
    struct Closer {
        void operator()(FILE *f) const { pclose(f); }
    };
    std::string cert_;
    std::unique_ptr<FILE, Closer> pipe_;
    int port_ = 0;
};

TEST_F(CurlHttpTest, RedirectsFromHttpsStayHttps) {
    tv::test::ScratchDir dir;
    TlsServer tls(dir, 3); // first, so that it inherits no listening socket of the others
    LoopbackHttpServer plain(
        [](const ReceivedRequest &, ResponseStream &out) { out.send(http_response(200, "OK", "plain body")); });
    ASSERT_GT(tls.port(), 0) << "the TLS server did not start";
    CurlHttpOptions options;
    options.ca_file = tls.cert();
    CurlHttp http(options);
    // The trusted server's redirect to another https address is followed ...
    EXPECT_EQ(http.get(tls.url("/to/" + tls.url("/final"))).body, "tls body");
    // ... one to plain HTTP is not: the body stays empty and nothing reaches the plain server.
    EXPECT_EQ(http.get(tls.url("/to/" + plain.url("/secret"))).body, "");
    EXPECT_EQ(plain.connections(), 0);
    // A plain address may still be redirected to plain HTTP.
    LoopbackHttpServer hop([&plain](const ReceivedRequest &, ResponseStream &out) {
        out.send(http_response(302, "Found", "", "Location: " + plain.url("/page") + "\r\n"));
    });
    EXPECT_EQ(http.get(hop.url("/")).body, "plain body");
}

// A close asked for during a read: the stop request wakes the transfer's wait, which ends with
// the bytes that had arrived, long before the stalled server or the time-out would end it.
TEST_F(CurlHttpTest, AStopRequestEndsAStalledTransferAtOnce) {
    LoopbackHttpServer server([](const ReceivedRequest &, ResponseStream &out) {
        out.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial");
        out.stall(10s);
    });
    CurlHttp http;
    std::stop_source stop;
    tv::platform::HttpResult result;
    std::thread reader([&] { result = http.get(server.url("/"), stop.get_token()); });
    for (int i = 0; i < 500 && server.requests().empty(); ++i)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(200ms); // the head and the first bytes have arrived
    const auto asked = std::chrono::steady_clock::now();
    stop.request_stop();
    reader.join();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
    std::printf("a stalled transfer ended %lld ms after the stop request\n", static_cast<long long>(took.count()));
    EXPECT_TRUE(result.stopped);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.body, "partial");
    EXPECT_EQ(result.status, 200);
    EXPECT_LT(took, 5s) << "the transfer waited for the server instead of the stop request";
}

TEST_F(CurlHttpTest, AStopRequestBeforeTheStartSendsNothing) {
    LoopbackHttpServer server(
        [](const ReceivedRequest &, ResponseStream &out) { out.send(http_response(200, "OK", "body")); });
    CurlHttp http;
    std::stop_source stop;
    stop.request_stop();
    const auto result = http.get(server.url("/"), stop.get_token());
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.body, "");
    EXPECT_NE(result.error, "");
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(CurlHttpTest, AnOptionLibcurlRefusesGivesAnEmptyBodyAndNamesIt) {
    LoopbackHttpServer server(
        [](const ReceivedRequest &, ResponseStream &out) { out.send(http_response(200, "OK", "body")); });
    CurlHttpOptions options;
    options.max_redirects = -5; // below -1: libcurl rejects the value
    CurlHttp http(options);
    const auto result = http.get(server.url("/"));
    EXPECT_EQ(result.body, "");
    EXPECT_NE(result.error.find("CURLOPT_MAXREDIRS"), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << "one line on standard error, as the read reports it";
    EXPECT_EQ(server.connections(), 0);
}

} // namespace
