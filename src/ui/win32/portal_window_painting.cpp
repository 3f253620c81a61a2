// How a portal window paints: its background, what lies beneath a transparent label, and the
// items of a popup menu in the window's menu look. Each painted control and owner-drawn button
// is drawn by its kind (kinds/).
#include "ui/win32/portal_window.h"

#include <algorithm>

namespace tv::ui::win32 {

void PortalWindow::paint_window_background(HDC dc, const RECT &area) {
    const Color back = def_.background.value_or(kControlFace);
    fill(dc, area, back);
    if (background_) {
        RECT client;
        GetClientRect(hwnd_, &client);
        tile_picture(dc, background_, client);
    }
}

void PortalWindow::paint_control(HDC dc, const Control &c) {
    c.view->paint(dc, c, *this, px(c.values->width), px(c.values->height));
}

// What lies beneath a transparent label: the window's background and the painted controls below
// it, each drawn at its place relative to the label.
void PortalWindow::paint_beneath(HDC dc, const Control &c) {
    const int left = px(c.def->left), top = px(c.def->top);
    POINT old;
    SetViewportOrgEx(dc, -left, -top, &old);
    RECT area{left, top, left + px(c.values->width), top + px(c.values->height)};
    paint_window_background(dc, area);
    for (const Control *below : bottom_to_top_) {
        if (below->level >= c.level)
            break;
        if (!below->values->visible || !painted(below->def->kind))
            continue;
        const RECT other{px(below->def->left), px(below->def->top), px(below->def->left + below->values->width),
                         px(below->def->top + below->values->height)};
        RECT overlap;
        if (!IntersectRect(&overlap, &area, &other))
            continue;
        SetViewportOrgEx(dc, other.left - left, other.top - top, nullptr);
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, 0, 0, other.right - other.left, other.bottom - other.top);
        paint_control(dc, *below);
        RestoreDC(dc, saved);
    }
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
}

namespace {
// The popup menu's items as GTK lays them out for the same menu look: the text left-aligned after
// the room GTK keeps for a check mark and the item's padding, and as much room after it, so that
// a menu of equally long captions reads as centred and has the same width on both systems.
constexpr int kMenuTextInset = 36;
} // namespace

LRESULT PortalWindow::on_draw_item(const DRAWITEMSTRUCT &item) {
    if (item.CtlType == ODT_MENU) {
        const PopupLook &popup = shared_.popup;
        const auto color = [&](std::size_t i, Color fallback) {
            return i < popup.colors.size() ? popup.colors[i] : fallback;
        };
        const bool selected = (item.itemState & ODS_SELECTED) != 0;
        fill(item.hDC, item.rcItem, selected ? color(3, rgb(0x316AC5)) : color(4, rgb(0xFFFFFF)));
        if (item.itemData < popup.items.size()) {
            const std::wstring &text = popup.items[item.itemData];
            const Selected font(item.hDC, popup.font.get());
            SetBkMode(item.hDC, TRANSPARENT);
            SetTextColor(item.hDC, colorref(selected ? color(0, rgb(0xFFFFFF)) : color(1, rgb(0x000000))));
            RECT box = item.rcItem;
            box.left += px(kMenuTextInset);
            DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &box,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        return TRUE;
    }
    Control *c = by_id(item.CtlID);
    if (c == nullptr || !c->view)
        return FALSE;
    // A rounded button in the control look shows in its corners what lies beneath it.
    if (item.CtlType == ODT_BUTTON && shared_.look != nullptr)
        paint_beneath(item.hDC, *c);
    return c->view->draw_item(*c, item, *this) ? TRUE : FALSE;
}

LRESULT PortalWindow::on_measure_item(MEASUREITEMSTRUCT &item) {
    if (item.CtlType != ODT_MENU || item.itemData >= shared_.popup.items.size())
        return FALSE;
    const std::wstring &text = shared_.popup.items[item.itemData];
    const WindowDc dc(hwnd_);
    SIZE size{};
    const Selected font(dc.get(), shared_.popup.font.get());
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    // Windows adds the width of a check mark to an owner-drawn item by itself; the rest makes the
    // margins on both sides of the text.
    const int added_by_system = GetSystemMetrics(SM_CXMENUCHECK) - 1;
    item.itemWidth = static_cast<UINT>(std::max(LONG{0}, size.cx + 2 * px(kMenuTextInset) - added_by_system));
    item.itemHeight = static_cast<UINT>(size.cy + px(4));
    return TRUE;
}

} // namespace tv::ui::win32
