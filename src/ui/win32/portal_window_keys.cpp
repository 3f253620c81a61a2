// PortalWindow: the keyboard focus kept across activations, and what a key press meets in the
// window (see key_routing.h for where it then goes).
#include "ui/win32/portal_window.h"

#include "ui/control_kinds.h"

#include <optional>
#include <utility>
#include <vector>

namespace tv::ui::win32 {

KeyTarget PortalWindow::key_target(MSG &msg) {
    KeyTarget target;
    target.esc_closes = def_.esc_closes;
    if (retired_)
        return target;
    for (Control *c : bottom_to_top_) {
        if (c->hwnd == nullptr)
            continue;
        if (c->view->clicks_on_enter() && c->hwnd == msg.hwnd)
            target.on_button = true;
        if (kind_traits(c->def->kind).typed_text && c->hwnd == msg.hwnd)
            target.on_edit_box = true;
        // The page's own windows lie inside the browser control's window.
        if (BrowserHost *browser = c->view->browser();
            browser != nullptr && (c->hwnd == msg.hwnd || IsChild(c->hwnd, msg.hwnd))) {
            target.page = [browser, &msg] { return browser->take_key(msg); };
        }
    }
    return target;
}

void PortalWindow::click_focused() {
    const HWND focus = GetFocus();
    for (Control *c : bottom_to_top_)
        if (c->view->clicks_on_enter() && c->hwnd == focus && IsWindowEnabled(focus)) {
            fire(*c, EventKind::Clicked); // its handler may close the window
            return;
        }
}

void PortalWindow::focus_first_control() {
    // The first control of the definition that takes the focus and is shown gets it.
    for (const ControlDef &def : def_.controls) {
        const Control &c = *controls_.find(def.name)->second;
        if (kind_traits(def.kind).takes_focus && c.values->visible && c.hwnd != nullptr) {
            SetFocus(c.hwnd);
            return;
        }
    }
}

void PortalWindow::move_focus_toward(Direction direction) {
    std::vector<const Control *> shown;
    std::vector<Rect> places;
    std::optional<std::size_t> from;
    const HWND focus = GetFocus();
    for (const ControlDef &def : def_.controls) {
        const Control &c = *controls_.find(def.name)->second;
        if (!kind_traits(def.kind).takes_focus || !c.values->visible || c.hwnd == nullptr)
            continue;
        if (c.hwnd == focus || IsChild(c.hwnd, focus))
            from = shown.size();
        shown.push_back(&c);
        places.push_back(Rect{def.left, def.top, c.values->width, c.values->height});
    }
    if (!from)
        return;
    if (const auto next = focus_toward(places, *from, direction))
        SetFocus(shown[*next]->hwnd);
}

void PortalWindow::keep_focus() {
    const HWND focus = GetFocus();
    if (focus != nullptr && IsChild(hwnd_, focus))
        kept_focus_ = focus;
}

// The window itself took the focus (it came to the front, or the focused control was hidden).
void PortalWindow::give_back_focus() {
    if (retired_)
        return;
    const HWND kept = std::exchange(kept_focus_, nullptr);
    if (kept != nullptr && IsWindow(kept) && IsChild(hwnd_, kept) && IsWindowVisible(kept) && IsWindowEnabled(kept))
        SetFocus(kept);
    else
        focus_first_control();
}

} // namespace tv::ui::win32
