#pragma once
// The frame of a popup menu in a window's menu look: the system draws a menu's border in its own
// (3-D) colours, which no menu setting changes; the menu window is therefore subclassed while it
// is up and, after each of its own paints, framed with a 1-pixel line in the look's border colour,
// the menu's background filling what lies between that line and the items.
#include "ui/definitions.h"

#include <windows.h>

namespace tv::ui::win32 {

struct PopupFrame {
    HMENU menu = nullptr;
    Color border{};
    Color background{};
};

// Frames the menu window (the one a menu's owner learns of through WM_ENTERIDLE) from now on; the
// frame must outlive the window or end_popup_frame be called first. Called once per shown menu.
void frame_popup_window(HWND menu_window, const PopupFrame &frame);
// Leaves the window as the system draws it (for a menu window the system keeps for the next menu).
void end_popup_frame(HWND menu_window);

} // namespace tv::ui::win32
