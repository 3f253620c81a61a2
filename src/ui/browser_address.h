#pragma once
// Which addresses the embedded browser may load, whichever engine shows it (WebKitGTK, WebView2 or
// the WebBrowser control). The directory that names them travels over plain HTTP and could be
// tampered with, so only web pages and the blank page are loaded.
#include <string_view>

namespace tv::ui {

// True for http:// and https:// addresses and for about:blank, the scheme in any letter case.
bool is_loadable_address(std::string_view utf8_address);

// Where a page may navigate itself or a frame inside it (links, scripts, forms, meta refresh,
// redirects): the loadable addresses, and about:srcdoc, the inline content of a frame. One rule
// covers the page and its frames alike (WebKit's navigation decisions do not say which frame they
// are for).
bool is_navigable_address(std::string_view utf8_address);

} // namespace tv::ui
