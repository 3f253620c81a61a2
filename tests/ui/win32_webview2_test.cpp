// The browser host's WebView2 path under Wine, with a stand-in for WebView2Loader.dll beside this
// program (fake_webview2_loader.cpp; Wine has no WebView2 runtime): the loader is taken from the
// program's folder and believed, the environment is asked for with the portal's options and a
// user-data folder of its own, which is gone after the host; when the environment then fails, the
// host says so and the WebBrowser control takes over with the address already given.
#include "loopback_http_server.h"
#include "ui/win32/browser_host.h"
#include "win32_message_pump.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ole2.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {

using namespace tv::ui::win32;
using namespace std::chrono_literals;
using tv::test::pump_until;

template <typename F> F fake(const char *name) {
    HMODULE loader = GetModuleHandleW(L"WebView2Loader.dll");
    return loader == nullptr ? nullptr : reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(loader, name)));
}

TEST(WebView2Host, AsksForItsEnvironmentAndFallsBackWhenItFails) {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"TvWebView2TestParent";
    RegisterClassExW(&window_class);
    HWND parent = CreateWindowExW(0, window_class.lpszClassName, L"browser", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0,
                                  0, 520, 420, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(parent, nullptr);
    ShowWindow(parent, SW_SHOWNA);
    tv::test::LoopbackHttpServer server(
        [](const tv::test::ReceivedRequest &, tv::test::ResponseStream &out) {
            out.send(tv::test::http_response(200, "OK", "<html></html>", "Content-Type: text/html\r\n"));
        },
        60s);

    std::vector<std::string> lines;
    std::filesystem::path user_data;
    {
        BrowserHost host(parent, [&](std::string_view line) { lines.emplace_back(line); });
        ASSERT_EQ(host.engine(), BrowserEngineKind::WebView2) << (lines.empty() ? "" : lines[0]);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "browser: WebView2 (runtime 999.0.0.0 fake)");

        const auto user_data_of = fake<const wchar_t *(*)()>("tv_fake_user_data");
        const auto arguments_of = fake<const wchar_t *(*)()>("tv_fake_browser_arguments");
        const auto target_of = fake<const wchar_t *(*)()>("tv_fake_target_version");
        const auto complete = fake<bool (*)(HRESULT)>("tv_fake_complete");
        ASSERT_TRUE(user_data_of && arguments_of && target_of && complete) << "not the stand-in loader";
        user_data = user_data_of();
        // A new, empty folder of its own (under the user's temporary folder).
        EXPECT_TRUE(std::filesystem::is_directory(user_data));
        EXPECT_TRUE(std::filesystem::is_empty(user_data));
        EXPECT_EQ(user_data.filename().wstring().rfind(L"tvportal-webview2-", 0), 0u) << user_data;
        EXPECT_EQ(std::wstring(arguments_of()), L"--autoplay-policy=no-user-gesture-required");
        EXPECT_NE(std::wstring(target_of()), L"");

        host.show(true);
        host.navigate("file:///C:/windows/win.ini"); // not kept: never loaded by either engine
        host.navigate(server.url("/player.html?ch=1&640&480&"));
        host.navigate("javascript:alert(1)");
        ASSERT_TRUE(complete(E_FAIL));
        EXPECT_EQ(host.engine(), BrowserEngineKind::WebBrowserControl);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], "browser: WebView2 did not start (the environment could not be created: 0x80004005); "
                            "the WebBrowser control shows the pages");
        // The engine that took over loads the last address the portal could load.
        ASSERT_TRUE(pump_until([&] { return !server.requests().empty(); }));
        EXPECT_EQ(server.requests()[0].path, "/player.html?ch=1&640&480&");
    }
    EXPECT_FALSE(std::filesystem::exists(user_data));
    DestroyWindow(parent);
    OleUninitialize();
}

} // namespace
