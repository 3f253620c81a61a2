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
