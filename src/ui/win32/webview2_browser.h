#pragma once
// The WebView2 engine (Chromium, as current Windows ships it). Its loader, WebView2Loader.dll from
// the official SDK, is loaded at run time from the program's folder, so the program starts on a
// system without it and then uses the WebBrowser control (browser_host.h).
#include "ui/win32/browser_host.h"

#include <functional>
#include <memory>
#include <string>
#include <windows.h>

namespace tv::ui::win32 {

// Whether WebView2 can run here: the loader was found and names an installed runtime. detail is
// the runtime's version, or why not. Looked up once per process.
struct WebView2Probe {
    bool usable = false;
    std::string detail;
};
const WebView2Probe &probe_webview2();

// Starts creating a WebView2 view in `parent` (hidden, the given rectangle); null, with why_not,
// when it cannot even start. Creation finishes in later messages; until then the engine keeps what
// it is told. `failed` is called later, from a message, with the reason when the view could not be
// created after all; the engine then shows nothing. `focus_out` is called when the user tabs out of
// the page (true: forward).
std::unique_ptr<BrowserEngine> make_webview2_browser(HWND parent, const RECT &area,
                                                     std::function<void(std::string)> failed,
                                                     std::function<void(bool)> focus_out, std::string &why_not);

} // namespace tv::ui::win32
