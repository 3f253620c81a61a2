#pragma once
// The WebBrowser ActiveX control (CLSID_WebBrowser), hosted in place in a window of the toolkit by
// a site of our own: silent (no script-error, alert or other message boxes of its own; no context
// menu), and its navigation events keep it on web pages: BeforeNavigate2 cancels every other
// address, whether the portal or the page started it, in the page and in its frames; new windows
// and downloads are cancelled.
//
// The control shows pages in the mode of the old engine unless the program is listed under
// HKCU or HKLM\Software\Microsoft\Internet Explorer\Main\FeatureControl\FEATURE_BROWSER_EMULATION
// (tvportal.exe = 11001: the engine's best mode); the program writes no settings, so its
// installer sets that value and its uninstaller removes it.
#include "ui/win32/browser_host.h"

#include <memory>
#include <string>
#include <vector>
#include <windows.h>

namespace tv::ui::win32 {

class WebBrowserSite;

// A navigation the control asked about (BeforeNavigate2) and whether it was let through.
struct NavigationDecision {
    std::wstring address;
    bool allowed;
};

class WebBrowserControl final : public BrowserEngine {
public:
    // Null, with why_not, when the control cannot be created or activated here.
    static std::unique_ptr<WebBrowserControl> create(HWND parent, const RECT &area, std::string &why_not);
    ~WebBrowserControl() override;

    // Hands the address to the control as it is (Navigate2); its BeforeNavigate2 still decides.
    void navigate(const std::wstring &address) override;
    void set_bounds(const RECT &area) override;
    void show(bool visible) override;
    // UI-activates the control (a shown one), so that the page holds the focus.
    void focus() override;
    // The control's in-place accelerators (IOleInPlaceActiveObject::TranslateAccelerator): Tab
    // between the page's links, the page's own keys. S_FALSE at the page's last link or for a
    // key the page does not use.
    bool take_key(MSG &msg) override;

    // What BeforeNavigate2 decided so far, oldest first.
    const std::vector<NavigationDecision> &decisions() const;
    // The address the control shows (LocationURL), empty before the first page.
    std::wstring location() const;

private:
    struct Parts;
    explicit WebBrowserControl(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

} // namespace tv::ui::win32
