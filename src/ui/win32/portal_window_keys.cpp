// PortalWindow: what a key press meets in the window (see key_routing.h for where it then goes).
#include "ui/win32/portal_window.h"

namespace tv::ui::win32 {

KeyTarget PortalWindow::key_target(MSG &msg) {
    KeyTarget target;
    target.esc_closes = def_.esc_closes;
    if (retired_)
        return target;
    for (Control *c : bottom_to_top_) {
        if (c->hwnd == nullptr)
            continue;
        if (c->def->kind == ControlKind::Button && c->hwnd == msg.hwnd)
            target.on_button = true;
        // The page's own windows lie inside the browser control's window.
        if (c->browser && (c->hwnd == msg.hwnd || IsChild(c->hwnd, msg.hwnd))) {
            BrowserHost *browser = c->browser.get();
            target.page = [browser, &msg] { return browser->take_key(msg); };
        }
    }
    return target;
}

void PortalWindow::click_focused() {
    const HWND focus = GetFocus();
    for (Control *c : bottom_to_top_)
        if (c->def->kind == ControlKind::Button && c->hwnd == focus && IsWindowEnabled(focus))
            fire(*c, EventKind::Clicked);
}

} // namespace tv::ui::win32
