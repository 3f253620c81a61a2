/*
 * Subclasses a popup menu's window so that, after each paint the system does, a 1-pixel border in
 * the look's colour is drawn over the system's border, and the background colour fills the window
 * outside the items. frame_popup_window installs the subclass with a pointer to the caller's
 * PopupFrame and redraws the menu at once. The subclass removes itself at WM_NCDESTROY, or
 * end_popup_frame removes it earlier.
 */
#include "ui/win32/popup_frame.h"

#include "ui/win32/control_paint.h"
#include "ui/win32/gdi_handles.h"

#include <commctrl.h>

namespace tv::ui::win32 {
namespace {

// Pairs with framed_proc to name this subclass, so that both removals find it.
constexpr UINT_PTR kFrameSubclass = 0x7446; // any id of this file's own

// The items' area in the window's own coordinates: the union of the items' rectangles.
RECT items_area(HWND window, HMENU menu) {
    RECT items{};
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        RECT item{};
        // With no window given, the rectangle comes back in screen coordinates; items that cannot
        // be measured are left out of the union.
        if (GetMenuItemRect(nullptr, menu, static_cast<UINT>(i), &item))
            UnionRect(&items, &items, &item);
    }
    RECT whole{};
    GetWindowRect(window, &whole);
    OffsetRect(&items, -whole.left, -whole.top);
    return items;
}

void paint_frame(HWND window, const PopupFrame &frame) {
    const WindowDc dc(window, WindowDc::Area::Whole);
    RECT whole{};
    GetWindowRect(window, &whole);
    OffsetRect(&whole, -whole.left, -whole.top);
    const RECT items = items_area(window, frame.menu);
    if (!IsRectEmpty(&items)) {
        const int saved = SaveDC(dc.get());
        // The items are clipped out so the fill leaves them as the system drew them; the saved
        // state brings back the full clip for the border.
        ExcludeClipRect(dc.get(), items.left, items.top, items.right, items.bottom);
        fill(dc.get(), whole, frame.background);
        RestoreDC(dc.get(), saved);
    }
    const Brush line(CreateSolidBrush(colorref(frame.border)));
    FrameRect(dc.get(), &whole, line.get());
}

LRESULT CALLBACK framed_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR data) {
    // The system paints first and the frame is drawn over its result; drawn before, it would be
    // painted over.
    const LRESULT result = DefSubclassProc(window, message, wparam, lparam);
    switch (message) {
    case WM_NCPAINT:
    case WM_PAINT:
    case WM_PRINTCLIENT:
        paint_frame(window, *reinterpret_cast<const PopupFrame *>(data));
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(window, framed_proc, kFrameSubclass);
        break;
    default:
        break;
    }
    return result;
}

} // namespace

void frame_popup_window(HWND menu_window, const PopupFrame &frame) {
    if (menu_window == nullptr)
        return;
    SetWindowSubclass(menu_window, framed_proc, kFrameSubclass, reinterpret_cast<DWORD_PTR>(&frame));
    RedrawWindow(menu_window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

void end_popup_frame(HWND menu_window) {
    if (menu_window != nullptr && IsWindow(menu_window))
        RemoveWindowSubclass(menu_window, framed_proc, kFrameSubclass);
}

} // namespace tv::ui::win32
