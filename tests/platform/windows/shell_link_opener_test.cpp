// ShellLinkOpener under Wine: the shell hands web addresses to winebrowser, which the test's
// prefix points at a recording stub (scripts/lib/wine-test), so what would have opened is read back
// from the stub's record instead of reaching a desktop.
#include "platform/fakes/fakes.h"
#include "platform/windows/shell_link_opener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using tv::platform::fakes::RecordingDiagnostics;
using tv::platform::windows_desktop::ShellLinkOpener;

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// What the stub browser recorded, after waiting up to 10 s for `text` to appear in it.
std::string recorded_after(const std::string &path, const std::string &text) {
    std::string record;
    for (int i = 0; i < 100 && record.find(text) == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        record = read_file(path);
    }
    return record;
}

class ShellLinkOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char *record = std::getenv("TV_WINE_LINK_RECORD_W");
        if (record == nullptr)
            GTEST_SKIP() << "not run by scripts/lib/wine-test: no recording browser";
        record_ = record;
    }
    std::string record_;
};

TEST_F(ShellLinkOpenerTest, HandsAWebAddressToTheBrowser) {
    RecordingDiagnostics diagnostics;
    ShellLinkOpener opener(diagnostics);
    const std::string address = "http://127.0.0.1:8173/notice.htm?a=1&b=%E4%B8%AD";
    opener.open(address);
    EXPECT_NE(recorded_after(record_, address).find(address), std::string::npos);
    EXPECT_TRUE(diagnostics.lines.empty());
}

TEST_F(ShellLinkOpenerTest, TheEmptyAddressOpensNothing) {
    RecordingDiagnostics diagnostics;
    ShellLinkOpener opener(diagnostics);
    const std::string before = read_file(record_);
    opener.open("");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(read_file(record_), before);
    EXPECT_TRUE(diagnostics.lines.empty());
}

TEST_F(ShellLinkOpenerTest, AnAddressNothingOpensIsReported) {
    RecordingDiagnostics diagnostics;
    ShellLinkOpener opener(diagnostics);
    opener.open("tv-no-such-scheme:thing");
    ASSERT_EQ(diagnostics.lines.size(), 1u);
    EXPECT_TRUE(diagnostics.lines[0].starts_with("cannot open the link tv-no-such-scheme:thing: "))
        << diagnostics.lines[0];
}

} // namespace
