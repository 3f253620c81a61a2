// The browser control's engines on Win32, under Wine on a private Xvfb: the WebBrowser control's
// own navigation events keep it on web pages whatever asks it to go elsewhere (as a page's script
// or link would), the engine is chosen and said once, the focus goes into the view without
// showing a hidden one, and the WebView2 user-data folder goes with the program. Wine has no WebView2 runtime, so
// WebView2 itself is not run here.
#include "loopback_http_server.h"
#include "ui/win32/browser_host.h"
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
