// The button: an owner-drawn BUTTON in the control look (control_paint.h), named by its caption
// (the system's proxy knows its role). It clicks on Enter when focused, lights up under the
// pointer, and takes the second press of a double click as a press of its own.
#include "ui/win32/control.h"
#include "ui/win32/control_paint.h"
#include "ui/win32/kinds/kinds.h"

namespace tv::ui::win32 {
namespace {

class ButtonKind final : public KindView {
public:
    KindWindow window(const ControlDef &) const override { return {L"BUTTON", WS_TABSTOP | BS_OWNERDRAW, 0}; }
    void apply(const Control &c, Property property, KindHost &) override {
        if (property == Property::Text)
            SetWindowTextW(c.hwnd, shown_text(c).c_str());
    }
    void command(const Control &c, UINT code, KindHost &host) override {
        if (code == BN_CLICKED)
            host.fire(c, EventKind::Clicked);
    }
    bool draw_item(const Control &c, const DRAWITEMSTRUCT &item, KindHost &host) override {
        // The focus rectangle only once the keyboard has been used in the window (its UI state).
        const bool focus_cue = (item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0;
        paint_button(item.hDC, host.control_look(), shown_text(c), c.font.get(), item.rcItem,
                     (item.itemState & ODS_SELECTED) != 0, hot_, focus_cue);
        return true;
    }
    bool message(Control &c, UINT message, WPARAM wparam, LPARAM lparam, KindHost &host, LRESULT &result) override {
        switch (message) {
        case WM_LBUTTONDBLCLK:
            // The second press of a double click is a press too; an owner-drawn button would turn
            // it into a double-click notification and lose the click.
            host.fire(c, EventKind::LeftButtonDown);
            result = DefSubclassProc(c.hwnd, WM_LBUTTONDOWN, wparam, lparam);
            return true;
        case WM_MOUSEMOVE:
            if (!hot_) {
                hot_ = true;
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, c.hwnd, 0};
                TrackMouseEvent(&track);
                InvalidateRect(c.hwnd, nullptr, FALSE);
            }
            return false;
        case WM_MOUSELEAVE:
            hot_ = false;
            InvalidateRect(c.hwnd, nullptr, FALSE);
            return false;
        default:
            return false;
        }
    }
    bool clicks_on_enter() const override { return true; }

private:
    bool hot_ = false; // under the pointer
};

} // namespace

std::unique_ptr<KindView> make_button_view() {
    return std::make_unique<ButtonKind>();
}

} // namespace tv::ui::win32
