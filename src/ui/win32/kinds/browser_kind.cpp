// The browser control: a window of the toolkit's own that an engine's page view fills
// (browser_host.h); shown and hidden with it, given exactly the address the handlers composed,
// the focus passed on into the page. Before a page shows, it is an empty white page.
#include "core/gbk_convert.h"
#include "ui/win32/control.h"
#include "ui/win32/control_paint.h"
#include "ui/win32/kinds/kinds.h"

namespace tv::ui::win32 {
namespace {

class BrowserKind final : public KindView {
public:
    KindWindow window(const ControlDef &) const override { return {nullptr, WS_TABSTOP | WS_CLIPCHILDREN, 0}; }
    void build(Control &c, KindHost &host) override {
        browser_ = std::make_unique<BrowserHost>(c.hwnd, host.browser_report(),
                                                 [&host](bool forward) { host.move_focus(forward); });
    }
    void apply(const Control &c, Property property, KindHost &host) override {
        switch (property) {
        case Property::Text:
            host.repaint(c);
            break;
        case Property::Visible:
            if (browser_)
                browser_->show(c.values->visible);
            break;
        case Property::Address:
            // One that is not a web page is not loaded (BrowserHost::navigate).
            if (browser_)
                browser_->navigate(utf8_from_gbk(c.values->address));
            break;
        default:
            break;
        }
    }
    void paint(HDC dc, const Control &, KindHost &, int width, int height) const override {
        // An empty browser is a white page: it covers what lies beneath.
        fill(dc, RECT{0, 0, width, height}, rgb(0xFFFFFF));
    }
    bool message(Control &c, UINT message, WPARAM, LPARAM, KindHost &, LRESULT &result) override {
        switch (message) {
        case WM_LBUTTONDOWN:
            SetFocus(c.hwnd);
            result = 0;
            return true;
        case WM_SIZE: // the page view fills the browser control
            if (browser_)
                browser_->fit();
            return false;
        case WM_SETFOCUS: // the focus goes on into the page
            if (browser_)
                browser_->focus();
            return false;
        default:
            return false;
        }
    }
    BrowserHost *browser() override { return browser_.get(); }

private:
    std::unique_ptr<BrowserHost> browser_;
};

} // namespace

std::unique_ptr<KindView> make_browser_view() {
    return std::make_unique<BrowserKind>();
}

} // namespace tv::ui::win32
