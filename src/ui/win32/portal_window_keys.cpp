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

// The portal's windows are not dialogs, so what IsDialogMessage would do is done here: focus
// rectangles stay hidden until the keyboard moves the focus (as after a mouse click in a dialog),
// and show from then on.
void PortalWindow::hide_focus_cues() {
    set_ui_state(MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS | UISF_HIDEACCEL));
}

void PortalWindow::show_focus_cues() {
    set_ui_state(MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS));
}

// The window and each of its controls get the new state (the system passes it on to the children
// of a top-level window itself, Wine not always), and a focused button is drawn again with it.
void PortalWindow::set_ui_state(WPARAM change) {
    SendMessageW(hwnd_, WM_CHANGEUISTATE, change, 0);
    for (const Control *c : bottom_to_top_)
        if (c->hwnd != nullptr && (SendMessageW(c->hwnd, WM_QUERYUISTATE, 0, 0) & HIWORD(change)) !=
                                      (LOWORD(change) == UIS_SET ? HIWORD(change) : 0u)) {
            SendMessageW(c->hwnd, WM_UPDATEUISTATE, change, 0);
            InvalidateRect(c->hwnd, nullptr, FALSE);
        }
}

void PortalWindow::move_focus_toward(Direction direction) {
    show_focus_cues();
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
