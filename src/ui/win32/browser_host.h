#pragma once
// The browser control's page view on Win32. An engine fills a window of the toolkit (the browser
// control's own child window) and is told its rectangle, visibility and address:
//   - WebView2 (Chromium), when its loader (WebView2Loader.dll beside the program) and a runtime
//     are installed, as on current Windows;
//   - otherwise the WebBrowser ActiveX control that every Windows has.
// Either way the view shows no dialogs of its own and goes only to web pages and the blank page
// (ui/browser_address.h), for the addresses the portal sets and for those a page starts. When
// WebView2's processes end while it shows a page (a crash, a runtime update), the view is made
// again once at the page it showed; if they end again, the WebBrowser control takes over. Each
// step is one diagnostics line.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

namespace tv::ui::win32 {

// One engine inside a parent window. Addresses reach it already checked by BrowserHost; the
// engine checks again every navigation the page itself starts.
class BrowserEngine {
public:
    virtual ~BrowserEngine() = default;
    virtual void navigate(const std::wstring &address) = 0;
    // The view's rectangle in the parent's client area, in pixels.
    virtual void set_bounds(const RECT &area) = 0;
    virtual void show(bool visible) = 0;
    // The keyboard focus goes into the page.
    virtual void focus() = 0;
    // A key message made while the focus is inside the page, offered before the portal's own key
    // handling: true when the page used it (moved between its links, ran its own key). An engine
    // whose page reads its keys itself, outside the portal's message loop, uses none here.
    virtual bool take_key(MSG &) { return false; }
    // The parent window moved on screen: a view that places its own popups (a page's drop-down
    // lists and tips) learns the new place.
    virtual void parent_moved() {}
};

// Why an engine stopped showing pages: it could not be made, or (`crashed`) its browser's
// processes ended while it showed pages, the last of which was `address` (empty if unknown).
struct EngineStop {
    std::string why;
    bool crashed = false;
    std::wstring address;
};

enum class BrowserEngineKind { None, WebView2, WebBrowserControl };

class BrowserHost {
public:
    // One line of why the engine it runs was chosen, for the Diagnostics seam; the choice is made
    // once per process and reported by the first host only.
    using Report = std::function<void(std::string_view)>;
    // The page has nothing more to focus in that direction (true: forward, as Tab): the focus
    // goes on to the next control. The WebBrowser control's keys pass through the toolkit's
    // message loop, which offers them to the page (take_key) and moves the focus itself.
    using FocusOut = std::function<void(bool forward)>;

    // Fills `parent`'s client area with an engine, hidden until show(true).
    BrowserHost(HWND parent, Report report, FocusOut focus_out = {});
    ~BrowserHost();
    BrowserHost(const BrowserHost &) = delete;
    BrowserHost &operator=(const BrowserHost &) = delete;

    // Loads a UTF-8 address; one that is not a web page or the blank page is ignored.
    void navigate(std::string_view utf8_address);
    // The parent was resized: the view follows its client area.
    void fit();
    void show(bool visible);
    void focus();
    bool take_key(MSG &msg);
    void parent_moved();
    BrowserEngineKind engine() const { return kind_; }

private:
    void start_webview2();
    void webview2_stopped(EngineStop stop);
    void start_webbrowser_control(std::string_view why);

    HWND parent_;
    Report report_;
    FocusOut focus_out_;
    bool visible_ = false;
    std::wstring address_; // the last one given, for an engine that replaces a failed one
    BrowserEngineKind kind_ = BrowserEngineKind::None;
    bool remade_ = false; // WebView2 was made again once after its processes ended
    std::unique_ptr<BrowserEngine> engine_;
    // An engine that failed while starting is kept until the host goes: its failure is reported
    // from inside one of its own callbacks.
    std::vector<std::unique_ptr<BrowserEngine>> failed_;
};

} // namespace tv::ui::win32
