#pragma once
// One control of a portal window as the Win32 toolkit holds it: its definition and the model's
// values, its child window, its font and field brush, and the view of its kind (kinds/), which
// keeps what the kind itself needs (pictures, the page view, the hover state).
#include "ui/definitions.h"
#include "ui/model/ui_model.h"
#include "ui/win32/gdi_handles.h"
#include "ui/win32/kinds/kind_view.h"
#include "ui/win32/win32_text.h"

#include <memory>
#include <string>
#include <windows.h>

namespace tv::ui::win32 {

struct Control {
    const ControlDef *def = nullptr;
    const ControlValues *values = nullptr; // the model's
    HWND hwnd = nullptr;
    UINT id = 0;
    int level = -1; // stacking level among the controls with a look, 0 lowest
    FontHandle font;
    Brush back_brush;
    unsigned generation = 0; // timers: counts (re)starts, so a tick knows whether it was replaced
    // The view of the control's kind; none for the kinds without a look (timers, tips, the menu
    // styler).
    std::unique_ptr<KindView> view;
};

// The caption as the control shows it (UTF-16).
inline std::wstring shown_text(const Control &c) {
    return wide_from_gbk(c.values->text);
}

} // namespace tv::ui::win32
