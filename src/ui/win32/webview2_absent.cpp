// A build without the WebView2 SDK (configured without TV_WEBVIEW2_SDK): the WebBrowser control
// is the only engine.
#include "ui/win32/webview2_browser.h"

namespace tv::ui::win32 {

const WebView2Probe &probe_webview2() {
    static const WebView2Probe probe{false, "this build has no WebView2 support"};
    return probe;
}

std::unique_ptr<BrowserEngine> make_webview2_browser(HWND, const RECT &, std::function<void(EngineStop)>,
                                                     std::function<void(bool)>, std::string &why_not) {
    why_not = probe_webview2().detail;
    return nullptr;
}

void remove_webview2_user_data(int) {}

} // namespace tv::ui::win32
