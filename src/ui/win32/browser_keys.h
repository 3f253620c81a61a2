#pragma once
// The keys by which a browser engine acts as a browser of its own: print, find, reload, zoom, back
// and forward, open, save, a new window, the page's source. The browser control is a page view,
// not a browser, and the portal promises no prompt of any kind, so both engines leave these
// keys alone (WebView2 has its own switch for them; the WebBrowser control is told per key).
#include "ui/win32/key_routing.h"

namespace tv::ui::win32 {

// True for a key press (WM_KEYDOWN or WM_SYSKEYDOWN) that a browser would take as one of its
// commands.
bool is_browser_command(const KeyPress &key);

} // namespace tv::ui::win32
