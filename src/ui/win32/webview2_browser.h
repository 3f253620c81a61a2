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
// it is told. `stopped` is called later, from a message, when the view could not be created after
// all, or when the browser's processes ended while it showed pages; the engine then shows nothing.
// `focus_out` is called when the user tabs out of the page (true: forward).
// The engine keeps its user data in a temporary folder of its own (tvportal-webview2-<process
// id>-<n>), removed once the browser's processes have let it go; folders that runs which have
// ended left behind are swept when the first engine starts.
std::unique_ptr<BrowserEngine> make_webview2_browser(HWND parent, const RECT &area,
                                                     std::function<void(EngineStop)> stopped,
                                                     std::function<void(bool)> focus_out, std::string &why_not);

// The session is ending (WM_ENDSESSION): the user-data folders of the engines already gone are
// removed now, waiting at most `patience_ms` for the browser's processes to let them go.
void remove_webview2_user_data(int patience_ms);

} // namespace tv::ui::win32
