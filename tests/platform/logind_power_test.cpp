#include "platform/linux/logind_power.h"

#include "logind_mock.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using tv::platform::linux_desktop::LogindPower;
using tv::test::PrivateSystemBus;
using namespace std::chrono_literals;

// Every test here points DBUS_SYSTEM_BUS_ADDRESS away from the real system bus before
// anything else happens, so that no request can ever reach it.
class LogindPowerTest : public ::testing::Test {
protected:
    void SetUp() override {
        point_system_bus_at("unix:path=" + (dir / "no-bus-here").string());
        if (!PrivateSystemBus::available())
            GTEST_SKIP() << "dbus-daemon or python3-dbusmock is not installed";
    }

    static void point_system_bus_at(const std::string &address) {
        ASSERT_FALSE(address.empty());
        setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
    }

    tv::test::ScratchDir dir;
};

TEST_F(LogindPowerTest, AsksLogindOnceToPowerOffWithoutInteraction) {
    PrivateSystemBus bus(dir.path(), PrivateSystemBus::Services::logind);
    point_system_bus_at(bus.address());

    LogindPower().power_off();

    std::vector<std::string> calls;
    for (int attempt = 0; attempt < 50 && calls.empty(); ++attempt, std::this_thread::sleep_for(20ms))
        calls = bus.logind_calls();
    EXPECT_EQ(calls, std::vector<std::string>{"PowerOff False"});
}

// Keeps what the power control reports.
struct ReportedLines : tv::platform::Diagnostics {
    void report(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

// A listening socket that takes connections and never says a word: a bus that hangs.
class MuteSocket {
public:
    explicit MuteSocket(const std::filesystem::path &path) : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = path.string();
        name.copy(address.sun_path, std::min(name.size(), sizeof address.sun_path - 1));
        if (fd_ < 0 || name.size() >= sizeof address.sun_path ||
            bind(fd_, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || listen(fd_, 8) != 0) {
            if (fd_ >= 0)
                close(fd_);
            throw std::runtime_error("cannot listen at " + name);
        }
    }
    ~MuteSocket() { close(fd_); }
    MuteSocket(const MuteSocket &) = delete;
    MuteSocket &operator=(const MuteSocket &) = delete;

private:
    int fd_;
};

// Whatever the bus does, power_off returns (the test's time limit turns a hang into a failure),
// throws nothing, and reports one line saying why nothing happened.
TEST_F(LogindPowerTest, ReturnsQuietlyWithoutLogind) {
    std::filesystem::create_directories(dir / "none");
    std::filesystem::create_directories(dir / "silent");
    PrivateSystemBus nobody(dir / "none", PrivateSystemBus::Services::none);
    PrivateSystemBus silent(dir / "silent", PrivateSystemBus::Services::silent_logind);
    const MuteSocket mute(dir / "mute.socket");
    const struct {
        std::string address;
        std::string starts;
    } cases[] = {
        {nobody.address(), "power-off request refused: "}, // nobody answers for logind
        {silent.address(), "power-off request refused: "}, // logind takes the call, never answers
        {"unix:path=" + (dir / "mute.socket").string(),    // a bus that never speaks
         "power-off request not made: cannot reach the system bus: "},
        {"unix:path=" + (dir / "no-bus-here").string(), // no bus at all
         "power-off request not made: cannot reach the system bus: "},
        {"not-an-address", "power-off request not made: cannot reach the system bus: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        point_system_bus_at(c.address);
        ReportedLines reported;
        EXPECT_NO_THROW(LogindPower(reported).power_off());
        ASSERT_EQ(reported.lines.size(), 1u);
        EXPECT_TRUE(reported.lines[0].starts_with(c.starts)) << reported.lines[0];
    }
    // The silent logind was asked once: the request is neither lost nor repeated.
    EXPECT_EQ(silent.logind_calls(), std::vector<std::string>{"PowerOff False"});
}

TEST_F(LogindPowerTest, SaysWhyTheRequestWasNotMadeOrRefused) {
    std::filesystem::create_directories(dir / "logind");
    std::filesystem::create_directories(dir / "empty");
    PrivateSystemBus logind(dir / "logind", PrivateSystemBus::Services::logind);
    PrivateSystemBus empty(dir / "empty", PrivateSystemBus::Services::none);
    const struct {
        std::string address;
        std::string starts; // the reported line's start; empty when nothing is reported
    } cases[] = {
        {logind.address(), ""},
        {empty.address(), "power-off request refused: "},
        {"unix:path=" + (dir / "no-bus-here").string(), "power-off request not made: cannot reach the system bus: "},
        {"not-an-address", "power-off request not made: cannot reach the system bus: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        point_system_bus_at(c.address);
        ReportedLines reported;
        LogindPower(reported).power_off();
        if (c.starts.empty()) {
            EXPECT_EQ(reported.lines, std::vector<std::string>{});
            continue;
        }
        ASSERT_EQ(reported.lines.size(), 1u);
        EXPECT_TRUE(reported.lines[0].starts_with(c.starts)) << reported.lines[0];
        EXPECT_GT(reported.lines[0].size(), c.starts.size()) << "the reason follows";
    }
}

} // namespace
