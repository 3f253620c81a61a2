// The browser control's engines on Win32, under Wine on a private Xvfb: the WebBrowser control's
// own navigation events keep it on web pages whatever asks it to go elsewhere (as a page's script
// or link would), the engine is chosen and said once, the focus goes into the view without
// showing a hidden one, the browser's own command keys do nothing, and the WebView2 user-data
// folder goes with the program (and those of runs that ended, at the next start). Wine has no
// WebView2 runtime, so WebView2 itself is not run here.
#include "loopback_http_server.h"
#include "ui/win32/browser_host.h"
#include "ui/win32/browser_keys.h"
#include "ui/win32/temp_folder.h"
#include "ui/win32/webbrowser_control.h"
#include "win32_message_pump.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <ole2.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {

using namespace tv::ui::win32;
using namespace std::chrono_literals;
using tv::test::pump_for;
using tv::test::pump_until;

constexpr wchar_t kParentClass[] = L"TvBrowserTestParent";

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        WNDCLASSEXW window{};
        window.cbSize = sizeof window;
        window.lpfnWndProc = DefWindowProcW;
        window.hInstance = GetModuleHandleW(nullptr);
        window.lpszClassName = kParentClass;
        RegisterClassExW(&window);
        parent_ = CreateWindowExW(0, kParentClass, L"browser", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 520, 420,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(parent_, nullptr);
        ShowWindow(parent_, SW_SHOWNA);
    }
    void TearDown() override {
        if (parent_ != nullptr)
            DestroyWindow(parent_);
        OleUninitialize();
    }
    RECT area() const {
        RECT r{};
        GetClientRect(parent_, &r);
        return r;
    }
    HWND parent_ = nullptr;
};

std::wstring wide(const std::string &ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

TEST_F(BrowserTest, TheWebBrowserControlGoesOnlyToWebPagesWhoeverAsks) {
    tv::test::LoopbackHttpServer server(
        [](const tv::test::ReceivedRequest &, tv::test::ResponseStream &out) {
            out.send(
                tv::test::http_response(200, "OK", "<html><body>page</body></html>", "Content-Type: text/html\r\n"));
        },
        60s);
    // A file the control could show if it were let through.
    const std::filesystem::path secret = std::filesystem::temp_directory_path() / "tvportal-browser-secret.txt";
    std::ofstream(secret) << "secret";
    std::string why_not;
    auto control = WebBrowserControl::create(parent_, area(), why_not);
    ASSERT_NE(control, nullptr) << why_not;
    control->show(true);

    struct Case {
        std::wstring address;
        bool allowed;
    };
    const std::wstring file_address = L"file:///" + secret.generic_wstring();
    const std::vector<Case> cases = {
        {file_address, false},
        {L"FILE:///C:/windows/win.ini", false},
        {L"javascript:document.title='x'", false},
        {L"res://ieframe.dll/navcancl.htm", false},
        {L"tencent://message/?uin=1", false},
        {wide(server.url("/player.html?ch=1&640&480&")), true},
    };
    for (const Case &c : cases) {
        const std::size_t before = control->decisions().size();
        control->navigate(c.address);
        ASSERT_TRUE(pump_until([&] { return control->decisions().size() > before; }))
            << "BeforeNavigate2 never came for " << std::string(c.address.begin(), c.address.end());
        // (The control names a file by its path: C:\users\..., not file:///C:/users/...)
        const NavigationDecision &decision = control->decisions()[before];
        EXPECT_EQ(decision.allowed, c.allowed) << std::string(c.address.begin(), c.address.end()) << " reached "
                                               << std::string(decision.address.begin(), decision.address.end());
    }
    // The one page let through is asked for, exactly as given; the refused ones never load.
    ASSERT_TRUE(pump_until([&] { return !server.requests().empty(); })) << "the allowed page was never requested";
    pump_for(1s);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, "/player.html?ch=1&640&480&");
    EXPECT_EQ(control->location().rfind(L"file:", 0), std::wstring::npos);
    std::filesystem::remove(secret);
}

TEST_F(BrowserTest, WithoutAWebView2RuntimeTheHostRunsTheWebBrowserControlAndSaysSoOnce) {
    std::vector<std::string> lines;
    const BrowserHost::Report report = [&](std::string_view line) { lines.emplace_back(line); };
    {
        BrowserHost first(parent_, report);
        EXPECT_EQ(first.engine(), BrowserEngineKind::WebBrowserControl);
        first.show(true);
        first.navigate("about:blank");
        pump_for(500ms);
    }
    BrowserHost second(parent_, report);
    EXPECT_EQ(second.engine(), BrowserEngineKind::WebBrowserControl);
    ASSERT_EQ(lines.size(), 1u);
#ifdef TV_TEST_WEBVIEW2_LOADER
    // The SDK's loader beside this program (copied by the build) finds no runtime under Wine.
    const std::string expected = "browser: WebBrowser control (no WebView2 runtime: 0x";
#else
    const std::string expected = "browser: WebBrowser control (";
#endif
    EXPECT_EQ(lines[0].rfind(expected, 0), 0u) << lines[0];
}

TEST_F(BrowserTest, TheViewFillsItsWindowAndFollowsItsSizeAndVisibility) {
    BrowserHost host(parent_, {});
    ASSERT_EQ(host.engine(), BrowserEngineKind::WebBrowserControl);
    const auto view = [&] { return GetWindow(parent_, GW_CHILD); };
    ASSERT_NE(view(), nullptr);
    struct Case {
        int width, height; // the browser control's client area: TV view, full-window mode
        bool visible;
    };
    for (const Case &c : {Case{504, 420, true}, Case{671, 420, true}, Case{671, 420, false}, Case{504, 378, true}}) {
        RECT outer{0, 0, c.width, c.height};
        AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(parent_, GWL_STYLE)), FALSE, 0);
        SetWindowPos(parent_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        host.fit();
        host.show(c.visible);
        pump_for(100ms);
        RECT shown{};
        GetWindowRect(view(), &shown);
        MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT *>(&shown), 2);
        EXPECT_EQ(shown.left, 0);
        EXPECT_EQ(shown.top, 0);
        EXPECT_EQ(shown.right - shown.left, c.width) << c.width << " x " << c.height;
        EXPECT_EQ(shown.bottom - shown.top, c.height) << c.width << " x " << c.height;
        EXPECT_EQ(IsWindowVisible(view()) != FALSE, c.visible);
    }
}

TEST_F(BrowserTest, FocusGoesIntoTheViewAndLeavesAHiddenOneHidden) {
    BrowserHost host(parent_, {});
    ASSERT_EQ(host.engine(), BrowserEngineKind::WebBrowserControl);
    const HWND view = GetWindow(parent_, GW_CHILD);
    ASSERT_NE(view, nullptr);
    SetForegroundWindow(parent_);
    for (const bool visible : {true, false, true}) {
        SetFocus(parent_);
        host.show(visible);
        host.focus();
        pump_for(100ms);
        const HWND focus = GetFocus();
        EXPECT_TRUE(focus == view || IsChild(view, focus)) << "visible " << visible;
        EXPECT_EQ(IsWindowVisible(view) != FALSE, visible) << "focusing changed whether the view shows";
        // The page is offered keys; with nothing shown it uses none.
        MSG tab{focus, WM_KEYDOWN, VK_TAB, 0, 0, {}};
        EXPECT_FALSE(host.take_key(tab));
    }
}

TEST(BrowserKeys, TheBrowsersOwnCommandsAreKnownAndEverythingElsePasses) {
    struct Case {
        UINT message;
        WPARAM key;
        bool shift, ctrl, alt;
        bool command;
    };
    const Case cases[] = {
        {WM_KEYDOWN, 'P', false, true, false, true},          // print
        {WM_KEYDOWN, 'F', false, true, false, true},          // find
        {WM_KEYDOWN, VK_F5, false, false, false, true},       // reload
        {WM_KEYDOWN, VK_F5, false, true, false, true},        // reload past the cache
        {WM_KEYDOWN, VK_OEM_PLUS, false, true, false, true},  // zoom
        {WM_KEYDOWN, VK_OEM_MINUS, false, true, false, true}, // zoom
        {WM_KEYDOWN, '0', false, true, false, true},          // zoom
        {WM_SYSKEYDOWN, VK_LEFT, false, false, true, true},   // back
        {WM_SYSKEYDOWN, VK_RIGHT, false, false, true, true},  // forward
        {WM_KEYDOWN, VK_BROWSER_BACK, false, false, false, true},
        {WM_KEYUP, VK_F5, false, false, false, false},       // only presses
        {WM_KEYDOWN, 'P', false, false, false, false},       // typing
        {WM_KEYDOWN, 'A', false, true, false, false},        // select all, the page's
        {WM_KEYDOWN, 'C', false, true, false, false},        // copy
        {WM_KEYDOWN, 'V', false, true, false, false},        // paste
        {WM_KEYDOWN, 'P', false, true, true, false},         // AltGr+P (Ctrl+Alt) types a character
        {WM_KEYDOWN, VK_LEFT, false, false, false, false},   // the caret
        {WM_KEYDOWN, VK_LEFT, false, true, false, false},    // a word back
        {WM_KEYDOWN, VK_TAB, false, false, false, false},    // between the page's links
        {WM_KEYDOWN, VK_ESCAPE, false, false, false, false}, // the page's, then the window's
        {WM_KEYDOWN, VK_SPACE, false, false, false, false},  // a video's play and pause
        {WM_SYSKEYDOWN, VK_F4, false, false, true, false},   // the system's
    };
    for (const Case &c : cases) {
        KeyPress press;
        press.message = c.message;
        press.key = c.key;
        press.shift = c.shift;
        press.ctrl = c.ctrl;
        press.alt = c.alt;
        EXPECT_EQ(is_browser_command(press), c.command)
            << "key " << c.key << " message " << c.message << " ctrl " << c.ctrl << " alt " << c.alt;
    }
}

TEST_F(BrowserTest, TheWebBrowserControlTakesNoCommandOfItsOwnFromTheKeys) {
    tv::test::LoopbackHttpServer server(
        [](const tv::test::ReceivedRequest &, tv::test::ResponseStream &out) {
            out.send(tv::test::http_response(200, "OK", "<html><body><a href='#x'>link</a></body></html>",
                                             "Content-Type: text/html\r\nCache-Control: no-store\r\n"));
        },
        60s);
    BrowserHost host(parent_, {});
    ASSERT_EQ(host.engine(), BrowserEngineKind::WebBrowserControl);
    host.show(true);
    host.navigate(server.url("/page.html"));
    ASSERT_TRUE(pump_until([&] { return server.requests().size() == 1; })) << "the page was never asked for";
    pump_for(500ms);
    SetForegroundWindow(parent_);
    host.focus();
    pump_for(200ms);
    const HWND focus = GetFocus();
    struct Case {
        UINT message;
        WPARAM key;
        bool ctrl;
    };
    // Reload in both forms, and back: the page stays as it is, asked for once.
    for (const Case &c : {Case{WM_KEYDOWN, VK_F5, false}, Case{WM_KEYDOWN, 'R', true}, Case{WM_KEYDOWN, 'P', true},
                          Case{WM_SYSKEYDOWN, VK_LEFT, false}}) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = c.ctrl ? 0x80 : 0;
        keys[VK_MENU] = c.message == WM_SYSKEYDOWN ? 0x80 : 0;
        SetKeyboardState(keys);
        MSG press{focus, c.message, c.key, 1, 0, {}};
        EXPECT_TRUE(host.take_key(press)) << "key " << c.key;
        keys[VK_CONTROL] = keys[VK_MENU] = 0;
        SetKeyboardState(keys);
    }
    pump_for(1s);
    EXPECT_EQ(server.requests().size(), 1u) << "a key reloaded the page";
}

TEST(TempFolder, TheFoldersOfRunsThatEndedAreSweptAndThoseOfLiveRunsKept) {
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    // No process has an id this large (ids are multiples of 4 below 2^32); this one is running.
    const std::wstring ended = L"tvportal-sweep-4294967292-1";
    const std::wstring live = L"tvportal-sweep-" + std::to_wstring(GetCurrentProcessId()) + L"-1";
    const std::wstring other_name = L"tvportal-sweeping-4294967292-1"; // another prefix
    const std::wstring not_a_run = L"tvportal-sweep-notes";
    for (const std::wstring &name : {ended, live, other_name, not_a_run}) {
        std::filesystem::create_directories(temp / name / L"Default");
        std::ofstream(temp / name / L"Default" / L"data") << "kept by a browser";
    }
    EXPECT_EQ(sweep_ended_runs(L"tvportal-sweep"), 1);
    EXPECT_FALSE(std::filesystem::exists(temp / ended));
    for (const std::wstring &name : {live, other_name, not_a_run}) {
        EXPECT_TRUE(std::filesystem::exists(temp / name / L"Default" / L"data"))
            << std::string(name.begin(), name.end());
        std::filesystem::remove_all(temp / name);
    }
}

TEST(TempFolder, IsNewEmptyAndGoesWithEverythingInIt) {
    std::filesystem::path kept;
    {
        TempFolder one(L"tvportal-test");
        TempFolder two(L"tvportal-test");
        ASSERT_FALSE(one.path().empty());
        ASSERT_FALSE(two.path().empty());
        EXPECT_NE(one.path(), two.path());
        EXPECT_TRUE(std::filesystem::is_empty(one.path()));
        std::filesystem::create_directories(one.path() / "Default" / "Cache");
        std::ofstream(one.path() / "Default" / "Cache" / "data") << "cached";
        kept = one.path();
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

} // namespace
