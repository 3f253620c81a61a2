/*
 * Tests the libcurl client against loopback servers. The shared case table runs once per case
 * through a maker that turns each case's limits into CurlHttpOptions, and the other tests check
 * what only this client does: requests and redirects leave HTTP only for HTTPS, a chain that
 * starts on HTTPS never drops to plain HTTP, and an option libcurl rejects ends as an empty body
 * with a named, one-line error. SetUp clears the proxy variables before every test.
 */
#include "platform/linux/curl_http.h"

#include "http_client_cases.h"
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

// Loopback requests must never be sent through a proxy from the environment.
class CurlHttpTest : public ::testing::Test {
protected:
    // Both spellings of each name are cleared; unsetting a name that is not set does nothing.
    void SetUp() override {
        for (const char *name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
    }
};

// The cases every client of the portal answers alike (http_client_cases.cpp).
class CurlHttpSharedTest : public CurlHttpTest, public ::testing::WithParamInterface<tv::test::HttpCase> {};

TEST_P(CurlHttpSharedTest, AnswersAsEveryClient) {
    // check_http_case calls this maker once per case; only the time-out and the body cap come from
    // the case, and every other option keeps its CurlHttpOptions default.
    tv::test::check_http_case(GetParam(), [](const tv::test::HttpCaseLimits &limits) {
        CurlHttpOptions options;
        options.total_timeout_ms = limits.total_timeout_ms;
        options.body_cap = limits.body_cap;
        return std::make_unique<CurlHttp>(options);
    });
}

// Each element of the shared table becomes one test instance.
INSTANTIATE_TEST_SUITE_P(Shared, CurlHttpSharedTest, ::testing::ValuesIn(tv::test::http_client_cases()),
                         [](const ::testing::TestParamInfo<tv::test::HttpCase> &info) {
                             // The instance is named after the case, so a failure reads as, for
                             // example, Shared/CurlHttpSharedTest.AnswersAsEveryClient/Ok.
                             return std::string(info.param.name);
                         });

// A private file that a redirect or a request might try to read.
class SecretFile {
public:
    // The temporary stream is closed at the end of the statement, so the contents are on disk
    // before any request runs.
    SecretFile() : path_(make_path()) { std::ofstream(path_) << "secret contents"; }
    // Removes the file when the test's scope ends.
    ~SecretFile() { std::remove(path_.c_str()); }
    SecretFile(const SecretFile &) = delete;
    SecretFile &operator=(const SecretFile &) = delete;
    std::string url() const { return "file://" + path_; }

private:
    // mkstemp replaces the six X's in place with a unique name and creates the file; only the name
    // is kept, so the descriptor is closed at once.
    static std::string make_path() {
        std::string pattern = ::testing::TempDir() + "curl-secret-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd >= 0)
            close(fd);
        return pattern;
    }
    std::string path_;
};

// Each target is reached only through a 302 from a plain server: the client must make exactly that
// one request, return no body and fail, and the ftp listener must never see a connection.
TEST_F(CurlHttpTest, RedirectsLeaveHttpOnlyForHttps) {
    SecretFile secret;
    LoopbackHttpServer ftp_target([](const ReceivedRequest &, ResponseStream &out) { out.send("220 ready\r\n"); });
    const std::string ftp_url = "ftp://127.0.0.1:" + std::to_string(ftp_target.port()) + "/file";
    for (const std::string &target : {secret.url(), ftp_url}) {
        SCOPED_TRACE(target);
        LoopbackHttpServer server([&target](const ReceivedRequest &, ResponseStream &out) {
            out.send(http_response(302, "Found", "", "Location: " + target + "\r\n"));
        });
        // A new client with default options for each target.
        CurlHttp http;
        const auto result = http.get(server.url("/"));
        EXPECT_EQ(result.body, "");
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(server.requests().size(), 1u);
    }
    EXPECT_EQ(ftp_target.connections(), 0);
}

// Asked directly, a file URL, an ftp URL and an empty string each give an empty body and a
// non-empty error from the same client.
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
    // The server gets the quoted scratch directory, the request count and 20 as arguments, and is
    // read for its first line of output, which is taken as its port; if popen fails or nothing is
    // printed, port_ stays 0.
    TlsServer(const tv::test::ScratchDir &dir, int requests)
        : cert_((dir / "cert.pem").string()),
          pipe_(popen(
              ("python3 " TV_TLS_SERVER " '" + dir.path().string() + "' " + std::to_string(requests) + " 20").c_str(),
              "r")) {
        // fgets blocks until the server prints a line or exits, so the constructor returns only
        // after one of these.
        char line[32] = {};
        if (pipe_ != nullptr && std::fgets(line, sizeof line, pipe_.get()) != nullptr)
            port_ = std::atoi(line);
    }
    int port() const { return port_; }
    const std::string &cert() const { return cert_; }
    std::string url(const std::string &path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

private:
    struct Closer {
        // pclose waits for the server process to end, so destruction blocks until it has served
        // its requests or quit.
        void operator()(FILE *f) const { pclose(f); }
    };
    std::string cert_;
    std::unique_ptr<FILE, Closer> pipe_;
    int port_ = 0;
};

// The three TLS requests are the first redirect, "/final" and the redirect towards the plain
// server.
TEST_F(CurlHttpTest, RedirectsFromHttpsStayHttps) {
    tv::test::ScratchDir dir;
    TlsServer tls(dir, 3); // first, so that it inherits no listening socket of the others
    LoopbackHttpServer plain(
        [](const ReceivedRequest &, ResponseStream &out) { out.send(http_response(200, "OK", "plain body")); });
    // Without a port every TLS URL would name port 0, so the test stops here.
    ASSERT_GT(tls.port(), 0) << "the TLS server did not start";
    CurlHttpOptions options;
    options.ca_file = tls.cert();
    CurlHttp http(options);
    // The trusted server's redirect to another https address is followed ...
    EXPECT_EQ(http.get(tls.url("/to/" + tls.url("/final"))).body, "tls body");
    // ... one to plain HTTP is not: the body stays empty and nothing reaches the plain server.
    EXPECT_EQ(http.get(tls.url("/to/" + plain.url("/secret"))).body, "");
    // No connection at all shows the redirect was refused before the plain server was contacted.
    EXPECT_EQ(plain.connections(), 0);
    // A plain address may still be redirected to plain HTTP.
    LoopbackHttpServer hop([&plain](const ReceivedRequest &, ResponseStream &out) {
        // This chain starts on plain HTTP, so the redirect to another plain address is expected to
        // be followed.
        out.send(http_response(302, "Found", "", "Location: " + plain.url("/page") + "\r\n"));
    });
    EXPECT_EQ(http.get(hop.url("/")).body, "plain body");
}

// The refused option must surface before any connection: the error names it, stays on one line,
// and the server sees nothing.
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
