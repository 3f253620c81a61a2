// The start-up check of the browser's sandbox, against stub programs in place of bubblewrap.
#include "ui/gtk/widgets/browser_sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using tv::ui::gtk::check_browser_sandbox;
using tv::ui::gtk::SandboxCheck;
using Outcome = SandboxCheck::Outcome;

// Each test gets its own temporary folder of stub scripts, plus a bus proxy stub that exits 0.
// Checks use this stub unless a test passes another path.
class BrowserSandboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "tv-sandbox-XXXXXX";
        // mkdtemp writes the created name over the XXXXXX in pattern's buffer, so dir_ takes the
        // real folder name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        proxy_ = stub("xdg-dbus-proxy", "exit 0");
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // An executable shell script `name` that runs `body`; returns its path.
    std::string stub(const std::string &name, const std::string &body) {
        const auto path = dir_ / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        // owner_all replaces the file's permissions with read, write and execute for the owner, so
        // the script can be run.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.string();
    }

    std::filesystem::path dir_;
    std::string proxy_;
};

// An empty body means no stub is written, and the check gets a path to a file that does not exist.
TEST_F(BrowserSandboxTest, TellsWhetherBubblewrapCanStartAndWhyNot) {
    const struct {
        const char *name;
        std::string body; // empty: no such program
        Outcome outcome;
        std::string cause;
    } cases[] = {
        {"bubblewrap runs the command", "exit 0", Outcome::Usable, ""},
        {"bubblewrap's first line, without its prefix",
         "echo 'bwrap: Creating new namespace failed: Operation not permitted' >&2; echo more >&2; exit 1",
         Outcome::NamespaceRefused, "Creating new namespace failed: Operation not permitted"},
        {"a failure without words", "exit 3", Outcome::NamespaceRefused, "bubblewrap failed with status 3"},
        {"a bubblewrap that hangs is ended", "exec sleep 30", Outcome::NamespaceRefused,
         "bubblewrap did not finish within 300 ms"},
        {"a hang after speaking is ended too", "echo 'bwrap: waiting' >&2; exec sleep 30", Outcome::NamespaceRefused,
         "bubblewrap did not finish within 300 ms"},
        {"no bubblewrap", "", Outcome::NoBubblewrap, "is not installed"},
    };
    for (const auto &c : cases) {
        // Each case writes its body over the same "bwrap" stub before the check runs.
        const std::string program = c.body.empty() ? (dir_ / "missing-bwrap").string() : stub("bwrap", c.body);
        // The 300 ms limit is the figure the hang cases expect in their cause.
        const SandboxCheck check = check_browser_sandbox(program, proxy_, std::chrono::milliseconds(300));
        EXPECT_EQ(check.outcome, c.outcome) << c.name;
        // The missing case's cause starts with the full temporary path, so it is built from
        // program; the table only holds its ending.
        if (c.body.empty())
            EXPECT_EQ(check.cause, program + " is not installed") << c.name;
        else
            EXPECT_EQ(check.cause, c.cause) << c.name;
    }
}

TEST_F(BrowserSandboxTest, BubblewrapIsAskedForTheNamespacesWebKitNeeds) {
    const auto record = dir_ / "arguments";
    // The stub records its arguments in a file: echo "$@" joins them with single spaces on one
    // line.
    const std::string bwrap = stub("bwrap", "echo \"$@\" > '" + record.string() + "'");
    ASSERT_TRUE(check_browser_sandbox(bwrap, proxy_).usable());
    std::string arguments;
    std::getline(std::ifstream(record), arguments);
    // The probe runs the bubblewrap program's own path with --version inside a sandbox that
    // unshares every namespace and binds the root read-only.
    EXPECT_EQ(arguments, "--unshare-all --die-with-parent --ro-bind / / " + bwrap + " --version");
}

// The real bubblewrap, where it is installed: the check answers the same whatever PATH holds (a
// desktop session's, or none at all), so a PATH without `true` cannot turn a working sandbox off.
TEST_F(BrowserSandboxTest, TheRealCheckDoesNotDependOnPath) {
    // Only runs where kBubblewrapProgram is an executable file.
    if (access(tv::ui::gtk::kBubblewrapProgram, X_OK) != 0)
        GTEST_SKIP() << "bubblewrap is not installed";
    const char *path = std::getenv("PATH");
    const std::string saved = path != nullptr ? path : "";
    const SandboxCheck with_path = check_browser_sandbox(tv::ui::gtk::kBubblewrapProgram, proxy_);
    // PATH then holds only the folder with the stub bus proxy.
    setenv("PATH", dir_.c_str(), 1); // only the stub bus proxy: no `true`, no shell tools
    const SandboxCheck without = check_browser_sandbox(tv::ui::gtk::kBubblewrapProgram, proxy_);
    unsetenv("PATH");
    const SandboxCheck no_path = check_browser_sandbox(tv::ui::gtk::kBubblewrapProgram, proxy_);
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(without.outcome, with_path.outcome) << without.cause;
    EXPECT_EQ(no_path.outcome, with_path.outcome) << no_path.cause;
    // The cause is compared only between the first two checks; the check with no PATH must match
    // only on outcome.
    EXPECT_EQ(without.cause, with_path.cause);
}

// A working bubblewrap stub with a proxy path that does not exist: the outcome names the proxy,
// and the cause names its path.
TEST_F(BrowserSandboxTest, AMissingBusProxyTurnsTheSandboxOff) {
    const SandboxCheck check = check_browser_sandbox(stub("bwrap", "exit 0"), (dir_ / "no-proxy").string());
    EXPECT_EQ(check.outcome, Outcome::NoBusProxy);
    EXPECT_EQ(check.cause, (dir_ / "no-proxy").string() + " is not installed");
}

TEST(BrowserSandboxLine, NamesTheCauseAndTheRemedy) {
    const struct {
        SandboxCheck check;
        std::string remedy;
    } cases[] = {
        {{Outcome::NamespaceRefused, "Creating new namespace failed"}, "AppArmor profile /etc/apparmor.d/tvportal"},
        {{Outcome::NoBubblewrap, "/usr/bin/bwrap is not installed"}, "install bubblewrap"},
        {{Outcome::NoBusProxy, "/usr/bin/xdg-dbus-proxy is not installed"}, "install xdg-dbus-proxy"},
    };
    for (const auto &c : cases) {
        const std::string line = tv::ui::gtk::sandbox_off_line(c.check);
        // rfind from position 0 returning 0 means the line starts with this sentence, with the
        // check's cause in the brackets.
        EXPECT_EQ(line.rfind("the browser's sandbox cannot start (" + c.check.cause + "); pages run without it", 0), 0u)
            << line;
        EXPECT_NE(line.find(c.remedy), std::string::npos) << line;
    }
    // A default SandboxCheck gives an empty line.
    EXPECT_EQ(tv::ui::gtk::sandbox_off_line({}), "");
}

} // namespace
