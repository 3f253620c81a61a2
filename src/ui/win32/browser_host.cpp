/*
 * Chooses and runs the page engine for one browser control. WebView2 is tried first; when it
 * cannot be made, or stops, the engine moves to `failed_` and a WebBrowser control takes its
 * place. The host remembers visibility and the last loadable address, so each new engine starts in
 * the same state. Every switch reports at most one line through `report_`.
 */
#include "ui/win32/browser_host.h"

#include "ui/browser_address.h"
#include "ui/win32/webbrowser_control.h"
#include "ui/win32/webview2_browser.h"
#include "ui/win32/win32_text.h"

#include <utility>

namespace tv::ui::win32 {
namespace {

RECT client_area(HWND window) {
    RECT area{};
    // If GetClientRect fails, the rectangle stays all zeros.
    GetClientRect(window, &area);
    return area;
}

// The engine is chosen once per process, and said once.
bool first_report() {
    static bool reported = false;
    // The static flag is shared by every host: exchange returns the old value, so only the first
    // call in the process yields true.
    return !std::exchange(reported, true);
}

} // namespace

BrowserHost::BrowserHost(HWND parent, Report report, FocusOut focus_out)
    : parent_(parent), report_(std::move(report)), focus_out_(std::move(focus_out)) {
    // Falls through to the WebBrowser control inside this call when WebView2 cannot be made.
    start_webview2();
}

void BrowserHost::start_webview2() {
    std::string why_not;
    const auto stopped = [this](EngineStop stop) { webview2_stopped(std::move(stop)); };
    const auto tabbed_out = [this](bool forward) {
        if (focus_out_)
            focus_out_(forward);
    };
    // Even when made, the engine may still stop later through `stopped`, which runs
    // webview2_stopped.
    engine_ = make_webview2_browser(parent_, client_area(parent_), stopped, tabbed_out, why_not);
    if (engine_ != nullptr) {
        kind_ = BrowserEngineKind::WebView2;
        if (first_report() && report_)
            report_("browser: WebView2 (runtime " + probe_webview2().detail + ")");
        engine_->show(visible_);
        // Replays the address kept from before, such as the page shown when the previous view
        // crashed.
        if (!address_.empty())
            engine_->navigate(address_);
        return;
    }
    if (remade_ && report_) // the view made again could not even start
        report_("browser: WebView2 could not be made again (" + why_not + "); the WebBrowser control shows the pages");
    // After a remake, the line above has already said why, so an empty reason leaves
    // start_webbrowser_control to report only a total failure.
    start_webbrowser_control(remade_ ? std::string_view() : std::string_view(why_not));
}

// Called from inside the stopped engine's own callback: it is kept until the host goes.
void BrowserHost::webview2_stopped(EngineStop stop) {
    failed_.push_back(std::move(engine_));
    // A crash address is kept only if loadable; otherwise `address_` keeps the last one navigate()
    // accepted.
    if (stop.crashed && !stop.address.empty() && is_loadable_address(utf8_from_wide(stop.address)))
        address_ = stop.address;
    // One remake per host. For example, a first crash sets remade_ and tries again; a second
    // crash, or a failed start, goes to the WebBrowser control.
    if (stop.crashed && !remade_) {
        remade_ = true;
        if (report_)
            report_("browser: WebView2 stopped (" + stop.why + "); the view is made again");
        start_webview2();
        return;
    }
    if (report_)
        report_(std::string(stop.crashed ? "browser: WebView2 stopped again (" : "browser: WebView2 did not start (") +
                stop.why + "); the WebBrowser control shows the pages");
    start_webbrowser_control({});
}

BrowserHost::~BrowserHost() {
    // The current engine goes first, then the failed ones: the reverse of what the member order
    // alone would give.
    engine_.reset();
    failed_.clear();
}

void BrowserHost::start_webbrowser_control(std::string_view why) {
    std::string why_not;
    engine_ = WebBrowserControl::create(parent_, client_area(parent_), why_not);
    kind_ = engine_ != nullptr ? BrowserEngineKind::WebBrowserControl : BrowserEngineKind::None;
    // A reason is given only on a first choice; the process-wide flag keeps this line to the first
    // host. A failure to make any engine is reported in either case.
    if (!why.empty() && first_report() && report_) {
        if (engine_ != nullptr)
            report_("browser: WebBrowser control (" + std::string(why) + ")");
        else
            report_("browser: none (" + std::string(why) + "; " + why_not + ")");
    } else if (engine_ == nullptr && report_) {
        report_("browser: none (" + why_not + ")");
    }
    if (engine_ == nullptr)
        return;
    engine_->show(visible_);
    if (!address_.empty())
        engine_->navigate(address_);
}

void BrowserHost::navigate(std::string_view utf8_address) {
    // A rejected address leaves `address_` and the current page as they are.
    if (!is_loadable_address(utf8_address))
        return;
    // Kept even with no engine, so an engine made later would open it.
    address_ = wide_from_utf8(utf8_address);
    if (engine_ != nullptr)
        engine_->navigate(address_);
}

void BrowserHost::fit() {
    if (engine_ != nullptr)
        engine_->set_bounds(client_area(parent_));
}

void BrowserHost::focus() {
    if (engine_ != nullptr)
        engine_->focus();
}

bool BrowserHost::take_key(MSG &msg) {
    return engine_ != nullptr && engine_->take_key(msg);
}

void BrowserHost::parent_moved() {
    if (engine_ != nullptr)
        engine_->parent_moved();
}

void BrowserHost::show(bool visible) {
    // Remembered so that a replacement engine starts shown or hidden like this one.
    visible_ = visible;
    if (engine_ != nullptr)
        engine_->show(visible);
}

} // namespace tv::ui::win32
