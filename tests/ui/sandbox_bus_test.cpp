// Which session bus addresses the browser's sandbox may be given, and the environment the portal
// runs with when it may not: a socket directly in the root folder, or in a folder that does not
// exist, would make WebKit bind the machine's root read-write or fail to start its bus helper.
#include "ui/gtk/widgets/sandbox_bus.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

using tv::ui::gtk::bus_folder_shareable;
using tv::ui::gtk::kNoSessionBus;
using tv::ui::gtk::withhold_unshareable_session_bus;

// A folder of this test's own, which exists.
std::string existing_folder() {
    static const std::string folder = [] {
        const auto path = std::filesystem::path(::testing::TempDir()) / ("sandbox-bus-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder;
}

// Sets DBUS_SESSION_BUS_ADDRESS for one test and puts the previous value back.
class SessionBusVariable {
public:
    explicit SessionBusVariable(const std::optional<std::string> &value) {
        if (const char *old = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            old_ = old;
        set(value);
    }
    ~SessionBusVariable() { set(old_); }
    SessionBusVariable(const SessionBusVariable &) = delete;
    SessionBusVariable &operator=(const SessionBusVariable &) = delete;

private:
    static void set(const std::optional<std::string> &value) {
        if (value)
            setenv("DBUS_SESSION_BUS_ADDRESS", value->c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    std::optional<std::string> old_;
};

TEST(SandboxBus, OnlyExistingFoldersBelowTheRootAreShared) {
    const std::string folder = existing_folder();
    struct Case {
        std::string address;
        bool shareable;
    };
    const Case cases[] = {
        // Sockets directly in the root folder, however written.
        {"unix:path=/nonexistent", false},
        {"unix:path=/bus", false},
        {"unix:path=//bus", false},
        {"unix:path=/./bus", false},
        {"unix:path=/tmp/../bus", false},
        {"unix:path=/bus/", false},
        {"unix:path=/", false},
        {"unix:path=/bus,guid=0123456789abcdef0123456789abcdef", false},
        {"unix:guid=0123456789abcdef0123456789abcdef,path=/bus", false},
        // Folders that do not exist: bubblewrap could not bind them.
        {"unix:path=/nonexistent-folder-of-the-test/bus", false},
        {"unix:path=" + folder + "/no-such-folder/bus", false},
        // Existing folders below the root, the socket there or not.
        {"unix:path=" + folder + "/bus", true},
        {"unix:path=" + folder + "/bus,guid=0123456789abcdef0123456789abcdef", true},
        {"unix:path=/tmp/bus", true},
        {"unix:path=/dev/null/../bus", true},
        // No socket path: nothing is bound.
        {"unix:abstract=/tmp/dbus-abc", true},
        {"unix:tmpdir=/", true},
        {"tcp:host=127.0.0.1,port=1", true},
        {"path=/bus", true},
        {std::string(kNoSessionBus), true},
        {"", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bus_folder_shareable(c.address), c.shareable) << c.address;
}

TEST(SandboxBus, AnUnshareableSessionBusIsWithheldFromTheEnvironment) {
    struct Case {
        std::optional<std::string> before;
        std::string withheld;             // the return value
        std::optional<std::string> after; // the variable afterwards
    };
    const std::string shared = "unix:path=" + existing_folder() + "/bus";
    const Case cases[] = {
        {"unix:path=/nonexistent", "unix:path=/nonexistent", std::string(kNoSessionBus)},
        {"unix:path=/missing-folder/bus", "unix:path=/missing-folder/bus", std::string(kNoSessionBus)},
        {shared, "", shared},
        {"unix:abstract=/tmp/dbus-abc", "", "unix:abstract=/tmp/dbus-abc"},
        // No variable stays no variable: GIO would otherwise start a bus of its own.
        {std::nullopt, "", std::nullopt},
    };
    for (const Case &c : cases) {
        SessionBusVariable variable(c.before);
        EXPECT_EQ(withhold_unshareable_session_bus(), c.withheld) << c.before.value_or("(unset)");
        const char *after = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        EXPECT_EQ(after ? std::optional<std::string>(after) : std::nullopt, c.after) << c.before.value_or("(unset)");
        // A second call finds nothing left to withhold.
        EXPECT_EQ(withhold_unshareable_session_bus(), "") << c.before.value_or("(unset)");
    }
}

} // namespace
