// The WinINet client against the loopback servers every client of the portal must answer alike,
// and the addresses it refuses to request or be redirected to.
#include "platform/windows/redirect_rule.h"
#include "platform/windows/wininet_http.h"

#include "http_client_cases.h"

#include <gtest/gtest.h>

namespace {

using tv::platform::windows_desktop::WinInetHttp;
using tv::platform::windows_desktop::WinInetHttpOptions;

class WinInetHttpSharedTest : public ::testing::TestWithParam<tv::test::HttpCase> {};

TEST_P(WinInetHttpSharedTest, AnswersAsEveryClient) {
    tv::test::check_http_case(GetParam(), [](const tv::test::HttpCaseLimits &limits) {
        WinInetHttpOptions options;
        options.total_timeout_ms = limits.total_timeout_ms;
        options.body_cap = limits.body_cap;
        return std::make_unique<WinInetHttp>(options);
    });
}

INSTANTIATE_TEST_SUITE_P(Shared, WinInetHttpSharedTest, ::testing::ValuesIn(tv::test::http_client_cases()),
                         [](const ::testing::TestParamInfo<tv::test::HttpCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(WinInetHttp, RequestsOnlyHttpAddresses) {
    WinInetHttp http;
    for (const std::string url :
         {"file:///C:/windows/win.ini", "ftp://127.0.0.1:21/file", "C:\\windows\\win.ini", "javascript:alert(1)", ""}) {
        SCOPED_TRACE(url);
        const auto result = http.get(url);
        EXPECT_EQ(result.body, "");
        EXPECT_EQ(result.status, 0);
        EXPECT_NE(result.error.find("only http and https"), std::string::npos) << result.error;
    }
}

TEST(RedirectRule, HttpsStaysOnHttpsAndNothingLeavesTheWeb) {
    using tv::platform::windows_desktop::redirect_refusal;
    const struct {
        const char *from, *to;
        bool followed;
    } cases[] = {
        {"http://a/", "http://b/", true},           {"http://a/", "https://b/", true},
        {"https://a/", "https://b/", true},         {"HTTPS://a/", "Https://b/", true},
        {"https://a/", "http://b/", false},         {"https://a/", "HTTP://b/", false},
        {"http://a/", "file:///etc/passwd", false}, {"http://a/", "ftp://b/", false},
        {"http://a/", "javascript:x", false},       {"http://a/", "", false},
        {"http://a/", "httpx://b/", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(redirect_refusal(c.from, c.to).empty(), c.followed) << c.from << " -> " << c.to;
}

} // namespace
