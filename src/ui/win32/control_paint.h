#pragma once
// The painted looks of the Win32 toolkit, drawn with GDI as the GTK renderer draws them rather
// than left to the system theme: labels and transparent labels (frame, background picture or
// gradient or colour, caption with its text effect), picture frames, and buttons in the control
// look (its three colour schemes) or, before a look is chosen, the classic raised face.
#include "ui/definitions.h"
#include "ui/win32/wic_image.h"

#include <optional>
#include <string_view>
#include <windows.h>

namespace tv::ui::win32 {

// The background of a label that names no colour: the face colour of standard controls.
inline constexpr Color kControlFace = rgb(0xECE9D8);

struct LabelLook {
    bool transparent = false;
    int frame = 0;
    TextEffect effect = TextEffect::None;
    Color text_color{0, 0, 0};
    std::optional<Color> back_color;
    std::optional<Gradient> gradient;
    const Picture *picture = nullptr; // tiled from the client area's top-left corner
    HAlign h_align = HAlign::Left;
    VAlign v_align = VAlign::Top;
    bool word_wrap = false;
    HFONT font = nullptr;
};

// The colours of a control look: 1 blue, 2 olive green, 3 silver.
struct ControlLook {
    int scheme;
    Color frame, button_border, face_top, face_bottom, hot;
};
const ControlLook *control_look(int scheme);

COLORREF colorref(Color c);
void fill(HDC dc, const RECT &area, Color c);
// Width in pixels of a frame style's edge: 0 none, 1 sunken 3-D edge (2), 3 thin sunken edge (1);
// with a control look chosen, every frame is one pixel of the look's frame colour.
int frame_thickness(int frame, const ControlLook *look);
void paint_frame(HDC dc, int frame, const ControlLook *look, int width, int height);
// Tiles the picture over the area, starting at its top-left corner.
void tile_picture(HDC dc, const Picture &picture, const RECT &area);
// The whole label into (0, 0, width, height); the caption is UTF-16, CR LF breaks lines.
void paint_label(HDC dc, const LabelLook &look, const ControlLook *control_look, std::wstring_view text, int width,
                 int height);
// A button's face, border and caption; `pressed` and `hot` as the pointer leaves them.
void paint_button(HDC dc, const ControlLook *look, std::wstring_view caption, HFONT font, const RECT &area,
                  bool pressed, bool hot, bool focused);

} // namespace tv::ui::win32
