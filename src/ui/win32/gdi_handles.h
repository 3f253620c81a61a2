#pragma once
// Owning wrappers of GDI and USER handles, so every bitmap, brush, font, region and icon the
// toolkit makes is given back once.
#include <memory>
#include <type_traits>
#include <windows.h>

namespace tv::ui::win32 {

struct GdiDelete {
    void operator()(void *object) const { DeleteObject(static_cast<HGDIOBJ>(object)); }
};
template <typename H> using GdiHandle = std::unique_ptr<std::remove_pointer_t<H>, GdiDelete>;
using Bitmap = GdiHandle<HBITMAP>;
using Brush = GdiHandle<HBRUSH>;
using FontHandle = GdiHandle<HFONT>;
using Region = GdiHandle<HRGN>;

struct IconDestroy {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
using Icon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDestroy>;

struct MenuDestroy {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};
using Menu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroy>;

// A device context made for drawing off screen; deleted once.
struct DcDelete {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
using MemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcDelete>;
inline MemoryDc memory_dc_like(HDC dc) {
    return MemoryDc(CreateCompatibleDC(dc));
}

// A window's device context (its client area, or the whole window with its frame), or the
// screen's (no window), given back when the scope ends.
class WindowDc {
public:
    enum class Area { Client, Whole };
    explicit WindowDc(HWND hwnd, Area area = Area::Client)
        : hwnd_(hwnd), dc_(area == Area::Whole ? GetWindowDC(hwnd) : GetDC(hwnd)) {}
    ~WindowDc() {
        if (dc_)
            ReleaseDC(hwnd_, dc_);
    }
    WindowDc(const WindowDc &) = delete;
    WindowDc &operator=(const WindowDc &) = delete;
    HDC get() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

// The painting of a window in answer to WM_PAINT: BeginPaint, and EndPaint when the scope ends.
class PaintDc {
public:
    explicit PaintDc(HWND hwnd) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &paint_)) {}
    ~PaintDc() { EndPaint(hwnd_, &paint_); }
    PaintDc(const PaintDc &) = delete;
    PaintDc &operator=(const PaintDc &) = delete;
    HDC get() const { return dc_; }
    const RECT &area() const { return paint_.rcPaint; }

private:
    HWND hwnd_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// A GDI object selected into a device context until the end of the scope.
class Selected {
public:
    Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? SelectObject(dc, object) : nullptr) {}
    ~Selected() {
        if (old_)
            SelectObject(dc_, old_);
    }
    Selected(const Selected &) = delete;
    Selected &operator=(const Selected &) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

} // namespace tv::ui::win32
