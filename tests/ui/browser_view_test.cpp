// The embedded browser against a loopback server: where a page may take itself (redirects, scripts,
// meta refresh, forms), and the sandbox its web process runs in. Runs under a private Xvfb;
// skipped when there is none.
#include "loopback_http_server.h"
#include "ui/gtk/widgets/browser_view.h"
#include "xvfb_display.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glib.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using tv::test::http_response;
using tv::test::LoopbackHttpServer;
using tv::test::ReceivedRequest;
using tv::test::ResponseStream;
using tv::ui::gtk::BrowserView;

// Lets messages flow until the condition holds or `limit` has passed.
bool pump_until(const std::function<bool()> &condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

void pump_for(std::chrono::milliseconds time) {
    pump_until([] { return false; }, time);
}

// How a page sends itself to an address.
enum class Way { Redirect, Script, MetaRefresh, Form };

struct WayInfo {
    Way way;
    const char *name;
};
constexpr WayInfo kWays[] = {
    {Way::Redirect, "redirect"}, {Way::Script, "script"}, {Way::MetaRefresh, "meta-refresh"}, {Way::Form, "form"}};

// The server: /go/N answers with way N's page (or redirect) to targets_[N]; every other path
// gets a small page. Every request path is recorded.
class NavigationServer {
public:
    NavigationServer()
        : server_([this](const ReceivedRequest &request, ResponseStream &out) { answer(request, out); }, kLifetime) {}

    // The address of a page that goes to target the given way.
    std::string page_going(Way way, const std::string &target) {
        const std::lock_guard lock(mutex_);
        goes_.push_back({way, target});
        return server_.url("/go/" + std::to_string(goes_.size() - 1));
    }
    std::string url(const std::string &path) const { return server_.url(path); }
    bool requested(const std::string &prefix) const {
        for (const ReceivedRequest &r : server_.requests())
            if (r.path.rfind(prefix, 0) == 0)
                return true;
        return false;
    }

private:
    static constexpr std::chrono::milliseconds kLifetime{120'000};

    void answer(const ReceivedRequest &request, ResponseStream &out) {
        if (request.path.rfind("/go/", 0) != 0) {
            out.send(http_response(200, "OK", "<html><body>page</body></html>", "Content-Type: text/html\r\n"));
            return;
        }
        std::pair<Way, std::string> go;
        {
            const std::lock_guard lock(mutex_);
            go = goes_.at(std::stoul(request.path.substr(4)));
        }
        const auto &[way, target] = go;
        const std::string html = "Content-Type: text/html\r\n";
        switch (way) {
        case Way::Redirect:
            out.send(http_response(302, "Found", "", "Location: " + target + "\r\n"));
            break;
        case Way::Script:
            out.send(
                http_response(200, "OK", "<html><body><script>location.href = \"" + target + "\";</script>", html));
            break;
        case Way::MetaRefresh:
            out.send(http_response(200, "OK",
                                   "<html><head><meta http-equiv=\"refresh\" content=\"0;url=" + target +
                                       "\"></head><body>refresh</body></html>",
                                   html));
            break;
        case Way::Form:
            out.send(http_response(200, "OK",
                                   "<html><body><form method=\"get\" action=\"" + target +
                                       "\"><input name=\"q\" value=\"1\"></form><script>document.forms[0].submit();"
                                       "</script></body></html>",
                                   html));
            break;
        }
    }

    std::mutex mutex_;
    std::vector<std::pair<Way, std::string>> goes_;
    LoopbackHttpServer server_;
};

class BrowserViewTest : public ::testing::Test {
protected:
    // The browsers run with a session bus whose socket lies directly in the root folder, the case
    // in which WebKit's bus helper sandbox would bind the machine's root; whether the marker file
    // WebKit then leaves there exists is noted before any browser starts.
    static void SetUpTestSuite() {
        marker_existed_ = std::filesystem::exists(kRootMarker);
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/tvportal-browser-test-no-bus", 1);
    }
    static constexpr const char *kRootMarker = "/.flatpak-info";
    static inline bool marker_existed_ = false;

    void SetUp() override {
        std::string why_not;
        if (!tv::test::gtk_test_display(why_not))
            GTEST_SKIP() << "no display for GTK: " << why_not;
        window_ = std::make_unique<Gtk::Window>();
        window_->set_default_size(320, 240);
        browser_ = std::make_unique<BrowserView>(2, true);
        window_->add(browser_->widget());
        window_->show_all();
        pump_until([this] { return window_->get_mapped(); }, std::chrono::seconds(5));
    }
    void TearDown() override {
        browser_.reset();
        window_.reset();
    }

    std::unique_ptr<Gtk::Window> window_;
    std::unique_ptr<BrowserView> browser_;
};

// Each address a page goes to holds a picture from this server's /leaked-N (N: the case), so a
// load shows on the server whatever the scheme.
TEST_F(BrowserViewTest, PagesTakeThemselvesOnlyToWebAddresses) {
    NavigationServer server;
    const std::string leaked_file = ::testing::TempDir() + "browser-view-leak-" + std::to_string(getpid()) + ".html";
    int case_number = 0;
    for (const WayInfo &way : kWays) {
        // Web addresses are followed, each way: the refusals below are not a page that fails.
        const std::string landed = "/landed-" + std::string(way.name);
        browser_->load(server.page_going(way.way, server.url(landed)));
        EXPECT_TRUE(pump_until([&] { return server.requested(landed); }, std::chrono::seconds(10)))
            << way.name << " to a web address was not followed";

        for (const char *kind : {"file", "data", "javascript", "blob", "custom scheme"}) {
            const std::string marker = "/leaked-" + std::to_string(++case_number);
            const std::string fetch = "<img src=" + server.url(marker) + ">";
            std::string target;
            if (kind == std::string("file")) {
                std::ofstream(leaked_file) << "<html><body>" << fetch << "</body></html>";
                target = "file://" + leaked_file;
            } else if (kind == std::string("data")) {
                target = "data:text/html,";
                for (const char c : fetch) // escaped, to stand in an attribute or a script string
                    target += c == '<' ? "%3C" : c == '>' ? "%3E" : c == ' ' ? "%20" : std::string(1, c);
            } else if (kind == std::string("javascript")) {
                target = "javascript:'" + fetch + "'";
            } else if (kind == std::string("blob")) {
                // Made by the page's script: the target closes the script's string and adds the call.
                if (way.way != Way::Script)
                    continue;
                target = "\" + URL.createObjectURL(new Blob(['" + fetch + "'], {type: 'text/html'})) + \"";
            } else {
                target = "tvtest-custom://host" + marker;
            }
            const std::string page = server.page_going(way.way, target);
            browser_->load(page);
            pump_until([&] { return server.requested(page.substr(page.find("/go/"))); }, std::chrono::seconds(10));
            pump_for(std::chrono::milliseconds(1500));
            // A script that sets a javascript: address runs it as its own code, in its own page,
            // which it could do without one: that is script, not a navigation.
            const bool runs_in_page = way.way == Way::Script && kind == std::string("javascript");
            EXPECT_EQ(server.requested(marker), runs_in_page) << way.name << " to " << kind;
        }
    }
    std::remove(leaked_file.c_str());
}

struct ProcessInfo {
    int parent = 0;
    std::string name;
};

std::map<int, ProcessInfo> processes() {
    std::map<int, ProcessInfo> all;
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream status(entry.path() / "status");
        ProcessInfo info;
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("Name:\t", 0) == 0)
                info.name = line.substr(6);
            else if (line.rfind("PPid:\t", 0) == 0)
                info.parent = std::stoi(line.substr(6));
        }
        all[std::stoi(pid)] = info;
    }
    return all;
}

// The number of process ids a process has, one per nested process-id namespace it is in.
std::size_t namespace_depth(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("NSpid:", 0) == 0) {
            std::size_t fields = 0;
            bool in_field = false;
            for (const char c : line.substr(6)) {
                const bool digit = c >= '0' && c <= '9';
                fields += digit && !in_field;
                in_field = digit;
            }
            return fields;
        }
    return 0;
}

TEST_F(BrowserViewTest, WebProcessesRunInTheSandbox) {
    NavigationServer server;
    browser_->load(server.url("/page"));
    ASSERT_TRUE(pump_until([&] { return server.requested("/page"); }, std::chrono::seconds(10)));
    const auto all = processes();
    int web_processes = 0;
    for (const auto &[pid, info] : all) {
        if (info.name.rfind("WebKitWebProces", 0) != 0)
            continue;
        // Only this test's own: a descendant of this process.
        bool ours = false;
        for (int p = info.parent; p > 1 && all.count(p); p = all.at(p).parent)
            ours = ours || p == getpid();
        if (!ours)
            continue;
        ++web_processes;
        const auto parent = all.find(info.parent);
        EXPECT_TRUE(parent != all.end() && parent->second.name == "bwrap")
            << "web process " << pid << " under " << (parent != all.end() ? parent->second.name : "?");
        EXPECT_GT(namespace_depth(pid), namespace_depth(getpid()))
            << "web process " << pid << " shares our pid namespace";
    }
    EXPECT_GT(web_processes, 0) << "no web process of this test was found";
}

// An empty /.flatpak-info in the machine's root makes every later WebKit program believe it runs
// inside Flatpak and turn its sandbox off. Only a marker this test saw appear is removed.
TEST_F(BrowserViewTest, LeavesNoSandboxMarkerInTheRootFolder) {
    if (marker_existed_)
        GTEST_SKIP() << kRootMarker << " existed before the test";
    NavigationServer server;
    browser_->load(server.url("/page"));
    ASSERT_TRUE(pump_until([&] { return server.requested("/page"); }, std::chrono::seconds(10)));
    std::error_code error;
    const bool appeared = std::filesystem::exists(kRootMarker, error);
    if (appeared && std::filesystem::is_regular_file(kRootMarker, error) &&
        std::filesystem::file_size(kRootMarker, error) == 0)
        std::filesystem::remove(kRootMarker, error);
    EXPECT_FALSE(appeared) << "the browser created " << kRootMarker;
}

} // namespace
