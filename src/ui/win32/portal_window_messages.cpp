// What a portal window answers to the window system: one small handler per message of the window
// itself, of its painted controls and of the system's controls it subclasses. What a control's
// kind answers itself is asked first (kinds/).
#include "ui/win32/portal_window.h"

#include "core/gbk_convert.h"
#include "ui/control_kinds.h"
#include "ui/win32/accessibility.h"
#include "ui/win32/webview2_browser.h"

#include <algorithm>
#include <commctrl.h>

namespace tv::ui::win32 {

LRESULT CALLBACK PortalWindow::window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto *self = static_cast<PortalWindow *>(reinterpret_cast<CREATESTRUCTW *>(lparam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto *self = reinterpret_cast<PortalWindow *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return self == nullptr ? DefWindowProcW(hwnd, message, wparam, lparam) : self->on_message(message, wparam, lparam);
}

LRESULT PortalWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // WM_PAINT fills the whole area
    case WM_PAINT:
        return on_paint();
    case WM_LBUTTONDOWN:
        return on_background_press();
    case WM_CLOSE:
        ask_to_close();
        return 0;
    case WM_ACTIVATE:
        return on_activate(message, wparam, lparam);
    case WM_SETFOCUS:
        give_back_focus();
        return 0;
    case WM_COMMAND:
        return on_command(message, wparam, lparam);
    case WM_NOTIFY:
        return on_notify(message, wparam, lparam);
    case WM_DRAWITEM:
        return on_draw_item(*reinterpret_cast<const DRAWITEMSTRUCT *>(lparam));
    case WM_MEASUREITEM:
        return on_measure_item(*reinterpret_cast<MEASUREITEMSTRUCT *>(lparam));
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        return on_control_color(message, wparam, lparam);
    case WM_TIMER:
        on_timer(wparam);
        return 0;
    case WM_MOVE:
        return on_move(message, wparam, lparam);
    case WM_ENDSESSION:
        return on_end_session(wparam != FALSE);
    case WM_SIZE:
        return on_size(message, wparam, lparam);
    case WM_DPICHANGED:
        return on_dpi_changed(HIWORD(wparam), *reinterpret_cast<const RECT *>(lparam));
    case WM_GETMINMAXINFO:
        return 0; // the window may be any size its definition gives
    case WM_ENTERIDLE:
        // A popup menu of this window is up (its window in lparam): framed in the menu look.
        if (wparam == MSGF_MENU && shared_.popup.frame.menu != nullptr && lparam != 0 &&
            shared_.popup.framed_window != reinterpret_cast<HWND>(lparam)) {
            shared_.popup.framed_window = reinterpret_cast<HWND>(lparam);
            frame_popup_window(shared_.popup.framed_window, shared_.popup.frame);
        }
        return 0;
    default:
        return DefWindowProcW(hwnd_, message, wparam, lparam);
    }
}

LRESULT PortalWindow::on_paint() {
    const PaintDc dc(hwnd_);
    paint_window_background(dc.get(), dc.area());
    return 0;
}

LRESULT PortalWindow::on_background_press() {
    if (def_.drag_anywhere)
        begin_drag();
    return 0;
}

LRESULT PortalWindow::on_activate(UINT message, WPARAM wparam, LPARAM lparam) {
    if (LOWORD(wparam) == WA_INACTIVE)
        keep_focus();
    return DefWindowProcW(hwnd_, message, wparam, lparam);
}

LRESULT PortalWindow::on_command(UINT message, WPARAM wparam, LPARAM lparam) {
    Control *c = by_id(LOWORD(wparam));
    if (c == nullptr)
        return DefWindowProcW(hwnd_, message, wparam, lparam);
    if (c->view)
        c->view->command(*c, HIWORD(wparam), *this);
    return 0;
}

LRESULT PortalWindow::on_notify(UINT message, WPARAM wparam, LPARAM lparam) {
    const auto *header = reinterpret_cast<const NMHDR *>(lparam);
    Control *c = by_id(static_cast<UINT>(header->idFrom));
    if (c != nullptr && c->view)
        c->view->notify(*c, *header, *this);
    return DefWindowProcW(hwnd_, message, wparam, lparam);
}

// The text and field colours of an edit box or date box that defines them.
LRESULT PortalWindow::on_control_color(UINT message, WPARAM wparam, LPARAM lparam) {
    const Control *c = by_hwnd(reinterpret_cast<HWND>(lparam));
    if (c == nullptr || (!c->def->text_color && !c->back_brush))
        return DefWindowProcW(hwnd_, message, wparam, lparam);
    HDC dc = reinterpret_cast<HDC>(wparam);
    if (c->def->text_color)
        SetTextColor(dc, colorref(*c->def->text_color));
    if (c->back_brush) {
        SetBkColor(dc, colorref(*c->def->back_color));
        return reinterpret_cast<LRESULT>(c->back_brush.get());
    }
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

// The user dragged the window or the system placed it; only a window on screen in its normal
// state moves so (a maximised one keeps the rectangle it returns to).
LRESULT PortalWindow::on_move(UINT message, WPARAM wparam, LPARAM lparam) {
    // A page's drop-down lists and tips open where its window is now.
    for (Control *c : bottom_to_top_)
        if (c->view)
            if (BrowserHost *browser = c->view->browser())
                browser->parent_moved();
    if (!retired_ && rendering_ == 0 && IsWindowVisible(hwnd_) && !IsIconic(hwnd_) && !IsZoomed(hwnd_)) {
        RECT now;
        GetWindowRect(hwnd_, &now);
        if (now.left != placed_.left || now.top != placed_.top) {
            OffsetRect(&placed_, now.left - placed_.left, now.top - placed_.top);
            model_.window_moved(def_.id, Point{logical(now.left), logical(now.top)});
        }
    }
    return DefWindowProcW(hwnd_, message, wparam, lparam);
}

// The user logs off or the system shuts down (a scheduled power-off forces it): the process may be
// ended as soon as this returns, so the windows stop now and their page views go, and the browser's
// user-data folders are removed while there is time. Nothing is saved: the portal keeps nothing.
LRESULT PortalWindow::on_end_session(bool ending) {
    if (!ending)
        return 0;
    retire();
    for (auto &[name, c] : controls_)
        c->view.reset();
    remove_webview2_user_data(kEndSessionPatienceMs);
    return 0;
}

// Minimised, maximised or restored by the user or the system (what we show is the model's
// already).
LRESULT PortalWindow::on_size(UINT message, WPARAM wparam, LPARAM lparam) {
    if (!retired_ && rendering_ == 0 && IsWindowVisible(hwnd_)) {
        if (wparam == SIZE_MINIMIZED)
            model_.window_state_changed(def_.id, kMinimised);
        else if (wparam == SIZE_MAXIMIZED)
            model_.window_state_changed(def_.id, kMaximised);
        else if (wparam == SIZE_RESTORED)
            model_.window_state_changed(def_.id, kNormal);
    }
    return DefWindowProcW(hwnd_, message, wparam, lparam);
}

// The window went to a monitor of another density: it takes the rectangle the system suggests and
// scales its fonts, controls and shape to the new density.
LRESULT PortalWindow::on_dpi_changed(int dpi, const RECT &suggested) {
    dpi_ = dpi;
    placed_ = suggested;
    {
        const Rendering rendering(rendering_);
        SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    make_fonts();
    layout_controls();
    shape();
    redraw_all();
    return 0;
}

// --- the painted controls ---

LRESULT CALLBACK PortalWindow::painted_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto *c = reinterpret_cast<Control *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    auto *self = reinterpret_cast<PortalWindow *>(GetWindowLongPtrW(GetParent(hwnd), GWLP_USERDATA));
    if (c == nullptr || !c->view || self == nullptr)
        return DefWindowProcW(hwnd, message, wparam, lparam);
    return self->on_painted(*c, message, wparam, lparam);
}

LRESULT PortalWindow::on_painted(Control &c, UINT message, WPARAM wparam, LPARAM lparam) {
    if (LRESULT result = 0; c.view->message(c, message, wparam, lparam, *this, result))
        return result;
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // WM_PAINT fills the whole area
    case WM_PAINT:
        return on_paint_control(c);
    case WM_LBUTTONDOWN:
        drag_or_press(c);
        return 0;
    case WM_SETCURSOR:
        return set_pointer(c) ? TRUE : DefWindowProcW(c.hwnd, message, wparam, lparam);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_GETOBJECT:
        if (LRESULT answer = 0;
            answer_get_object(c.hwnd, wparam, lparam, *c.def, utf8_from_gbk(c.values->text), answer))
            return answer;
        return DefWindowProcW(c.hwnd, message, wparam, lparam);
    default:
        return DefWindowProcW(c.hwnd, message, wparam, lparam);
    }
}

// Drawn off screen and copied at once, so a clock that changes every second does not flicker.
LRESULT PortalWindow::on_paint_control(Control &c) {
    {
        const PaintDc dc(c.hwnd);
        RECT client;
        GetClientRect(c.hwnd, &client);
        const MemoryDc memory = memory_dc_like(dc.get());
        const Bitmap buffer(
            CreateCompatibleBitmap(dc.get(), std::max<int>(client.right, 1), std::max<int>(client.bottom, 1)));
        const Selected selected(memory.get(), buffer.get());
        if (c.view->see_through())
            paint_beneath(memory.get(), c);
        paint_control(memory.get(), c);
        BitBlt(dc.get(), 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
    }
    if (const std::optional<int> delay = c.view->frame_delay(); delay && !retired_)
        SetTimer(hwnd_, kAnimationTimer + c.id, static_cast<UINT>(*delay), nullptr);
    return 0;
}

bool PortalWindow::set_pointer(const Control &c) {
    const auto it = shared_.pointers.find(c.def->pointer);
    if (it == shared_.pointers.end() || !it->second)
        return false;
    SetCursor(it->second.get());
    return true;
}

// --- the system's controls ---

LRESULT CALLBACK PortalWindow::control_subclass(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                                DWORD_PTR self) {
    auto *c = reinterpret_cast<Control *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (c == nullptr || !c->view)
        return DefSubclassProc(hwnd, message, wparam, lparam);
    return reinterpret_cast<PortalWindow *>(self)->on_subclassed(*c, message, wparam, lparam);
}

// The system's controls (buttons, edit boxes and the date box), after what their kind answers
// itself: a left press raises the event and then goes on to the control; framed boxes get their
// edges in the control look.
LRESULT PortalWindow::on_subclassed(Control &c, UINT message, WPARAM wparam, LPARAM lparam) {
    if (LRESULT result = 0; c.view->message(c, message, wparam, lparam, *this, result))
        return result;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        fire(c, EventKind::LeftButtonDown);
        break;
    case WM_SETCURSOR:
        if (set_pointer(c))
            return TRUE;
        break;
    case WM_NCPAINT: {
        const LRESULT result = DefSubclassProc(c.hwnd, message, wparam, lparam);
        paint_edge(c);
        return result;
    }
    case WM_GETOBJECT:
        if (LRESULT answer = 0; answer_get_object(c.hwnd, wparam, lparam, *c.def, std::string(), answer))
            return answer;
        break;
    default:
        break;
    }
    return DefSubclassProc(c.hwnd, message, wparam, lparam);
}

// The edge of a framed edit box or date box in the control look (the system's edge before one is
// chosen).
void PortalWindow::paint_edge(Control &c) {
    if (shared_.look == nullptr || c.def->frame == 0)
        return;
    const WindowDc whole(c.hwnd, WindowDc::Area::Whole);
    HDC dc = whole.get();
    RECT outer;
    GetWindowRect(c.hwnd, &outer);
    const int w = outer.right - outer.left, h = outer.bottom - outer.top;
    paint_frame(dc, c.def->frame, shared_.look, w, h);
    if (c.def->frame == 1) { // the inner ring of the 2-pixel client edge takes the field's colour
        const Color field = c.def->back_color.value_or(rgb(0xFFFFFF));
        fill(dc, RECT{1, 1, w - 1, 2}, field);
        fill(dc, RECT{1, h - 2, w - 1, h - 1}, field);
        fill(dc, RECT{1, 1, 2, h - 1}, field);
        fill(dc, RECT{w - 2, 1, w - 1, h - 1}, field);
    }
}

} // namespace tv::ui::win32
