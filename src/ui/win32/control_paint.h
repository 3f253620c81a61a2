#pragma once
// The painted looks of the Win32 toolkit, drawn with GDI as the GTK renderer draws them rather
// than left to the system theme: labels and transparent labels (frame, background picture or
// gradient or colour, caption with its text effect), picture frames, and buttons in the control
// look (its three colour schemes) or, before a look is chosen, the classic raised face.
#include "ui/control_look.h"
#include "ui/definitions.h"
#include "ui/label_look.h"
#include "ui/win32/wic_image.h"

#include <optional>
#include <string_view>
#include <windows.h>

namespace tv::ui::win32 {

// What a label's look (ui/label_look.h) is drawn with here: its picture, loaded, and its font.
struct LabelFace {
    const Picture *picture = nullptr; // null: none
    HFONT font = nullptr;
};

COLORREF colorref(Color c);
void fill(HDC dc, const RECT &area, Color c);
// Width in pixels of a frame style's edge: 0 none, 1 sunken 3-D edge (2), 3 thin sunken edge (1);
// with a control look chosen, every frame is one pixel of the look's frame colour.
int frame_thickness(int frame, const ControlLook *look);
void paint_frame(HDC dc, int frame, const ControlLook *look, int width, int height);
// Tiles the picture over the area, starting at its top-left corner.
void tile_picture(HDC dc, const Picture &picture, const RECT &area);
// The whole label into (0, 0, width, height); the caption is UTF-16, CR LF breaks lines.
void paint_label(HDC dc, const LabelLook &look, const LabelFace &face, const ControlLook *control_look,
                 std::wstring_view text, int width, int height);
// A button's face, border and caption; `pressed` and `hot` as the pointer leaves them.
void paint_button(HDC dc, const ControlLook *look, std::wstring_view caption, HFONT font, const RECT &area,
                  bool pressed, bool hot, bool focused);

} // namespace tv::ui::win32
