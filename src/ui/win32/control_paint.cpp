#include "ui/win32/control_paint.h"

#include "ui/text_effect.h"
#include "ui/win32/gdi_handles.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace tv::ui::win32 {
namespace {

// One ring of a sunken edge: darker on the top and left, lighter on the bottom and right.
struct EdgeRing {
    Color top_left, bottom_right;
};
constexpr std::array<EdgeRing, 2> kClientEdge = {
    EdgeRing{rgb(0xA0A0A0), rgb(0xFFFFFF)}, // outer ring
    EdgeRing{rgb(0x696969), rgb(0xE3E3E3)}, // inner ring
};

// A label lays out at most this many characters of its caption (a hostile notice may be huge).
constexpr std::size_t kLaidOutChars = 8 * 1024;

void paint_ring(HDC dc, const EdgeRing &ring, int inset, int width, int height) {
    const int w = width - 2 * inset, h = height - 2 * inset;
    if (w <= 0 || h <= 0)
        return;
    fill(dc, RECT{inset, inset, inset + w, inset + 1}, ring.top_left);
    fill(dc, RECT{inset, inset, inset + 1, inset + h}, ring.top_left);
    fill(dc, RECT{inset, inset + h - 1, inset + w, inset + h}, ring.bottom_right);
    fill(dc, RECT{inset + w - 1, inset, inset + w, inset + h}, ring.bottom_right);
}

std::uint8_t mix(std::uint8_t a, std::uint8_t b, int i, int n) {
    return static_cast<std::uint8_t>(a + (b - a) * i / std::max(n, 1));
}

// Top to middle over the first half, middle to bottom over the second, row by row.
void paint_gradient(HDC dc, const Gradient &g, const RECT &area) {
    const int h = area.bottom - area.top, half = h / 2;
    for (int y = 0; y < h; ++y) {
        const bool upper = y < half;
        const Color from = upper ? g.top : g.middle, to = upper ? g.middle : g.bottom;
        const int i = upper ? y : y - half, n = upper ? half : h - half;
        fill(dc, RECT{area.left, area.top + y, area.right, area.top + y + 1},
             Color{mix(from.r, to.r, i, n), mix(from.g, to.g, i, n), mix(from.b, to.b, i, n)});
    }
}

void paint_gradient2(HDC dc, Color top, Color bottom, const RECT &area) {
    paint_gradient(dc,
                   Gradient{top,
                            Color{mix(top.r, bottom.r, 1, 2), mix(top.g, bottom.g, 1, 2), mix(top.b, bottom.b, 1, 2)},
                            bottom},
                   area);
}

UINT draw_flags(const LabelLook &look) {
    UINT flags = DT_NOPREFIX | DT_EXPANDTABS;
    flags |= look.h_align == HAlign::Center ? DT_CENTER : look.h_align == HAlign::Right ? DT_RIGHT : DT_LEFT;
    if (look.word_wrap)
        return flags | DT_WORDBREAK | DT_EDITCONTROL; // wrapped text fills the width from the top
    return flags;
}

// Where each line (each paragraph, as wrapped) of a wrapped text starts, from the top of its box.
// Text that fits keeps the font's own line spacing; text taller than its box (seven calendar lines
// in 88 pixels, with the line heights of Windows's fonts) has its lines drawn closer together,
// so that every one stays visible, the last one ending at the box's bottom.
std::vector<int> line_tops(HDC dc, std::wstring_view text, UINT flags, const RECT &area,
                           std::vector<std::wstring_view> &lines) {
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(L'\n', start), text.size());
        std::wstring_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    if (lines.size() > 1 && lines.back().empty()) // a line end after the last line starts none
        lines.pop_back();
    std::vector<int> heights;
    int total = 0;
    for (std::wstring_view line : lines) {
        RECT measured = area;
        const std::wstring_view shown = line.empty() ? std::wstring_view(L" ") : line; // an empty line's height
        heights.push_back(DrawTextW(dc, shown.data(), static_cast<int>(shown.size()), &measured, flags | DT_CALCRECT));
        total += heights.back();
    }
    const int room = area.bottom - area.top;
    std::vector<int> tops;
    int above = 0;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        if (total <= room || heights.size() < 2)
            tops.push_back(above);
        else // the lines' tops spread so that the last line's bottom is the box's
            tops.push_back(static_cast<int>((static_cast<long long>(above) * (room - heights.back())) /
                                            std::max(total - heights.back(), 1)));
        above += heights[i];
    }
    return tops;
}

// A wrapped text, paragraph by paragraph at the tops line_tops gives, with its effect's copy.
void paint_wrapped_text(HDC dc, const LabelLook &look, std::wstring_view text, const RECT &area, UINT flags) {
    std::vector<std::wstring_view> lines;
    const std::vector<int> tops = line_tops(dc, text, flags, area, lines);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    SetBkMode(dc, TRANSPARENT);
    const TextEffectCopy &effect = text_effect_copy(look.effect);
    const auto draw = [&](Color c, int dx, int dy) {
        SetTextColor(dc, colorref(c));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            RECT shifted{area.left + dx, area.top + tops[i] + dy, area.right + dx, area.bottom + dy};
            DrawTextW(dc, lines[i].data(), static_cast<int>(lines[i].size()), &shifted, flags);
        }
    };
    if (effect.drawn)
        draw(effect.color, effect.copy_dx, effect.copy_dy);
    draw(look.text_color, effect.text_dx, effect.text_dy);
    RestoreDC(dc, saved);
}

void paint_text(HDC dc, const LabelLook &look, HFONT font, std::wstring_view text, RECT area) {
    if (text.empty() || area.right <= area.left || area.bottom <= area.top)
        return;
    text = text.substr(0, kLaidOutChars);
    const Selected selected(dc, font);
    const UINT flags = draw_flags(look);
    if (look.word_wrap) {
        paint_wrapped_text(dc, look, text, area, flags);
        return;
    }
    RECT box = area;
    if (!look.word_wrap && look.v_align != VAlign::Top) {
        RECT measured = area;
        DrawTextW(dc, text.data(), static_cast<int>(text.size()), &measured, flags | DT_CALCRECT);
        const int th = measured.bottom - measured.top, h = area.bottom - area.top;
        box.top += look.v_align == VAlign::Middle ? (h - th) / 2 : h - th;
        box.bottom = box.top + th;
    }
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    SetBkMode(dc, TRANSPARENT);
    const TextEffectCopy &effect = text_effect_copy(look.effect);
    const auto draw = [&](Color c, int dx, int dy) {
        RECT shifted{box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
        SetTextColor(dc, colorref(c));
        DrawTextW(dc, text.data(), static_cast<int>(text.size()), &shifted, flags);
    };
    if (effect.drawn)
        draw(effect.color, effect.copy_dx, effect.copy_dy);
    draw(look.text_color, effect.text_dx, effect.text_dy);
    RestoreDC(dc, saved);
}

} // namespace

COLORREF colorref(Color c) {
    return RGB(c.r, c.g, c.b);
}

void fill(HDC dc, const RECT &area, Color c) {
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    SetDCBrushColor(dc, colorref(c));
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

int frame_thickness(int frame, const ControlLook *look) {
    if (look != nullptr)
        return frame == 1 || frame == 3 ? 1 : 0;
    return frame == 1 ? 2 : frame == 3 ? 1 : 0;
}

void paint_frame(HDC dc, int frame, const ControlLook *look, int width, int height) {
    if (frame != 1 && frame != 3)
        return;
    if (look != nullptr)
        paint_ring(dc, EdgeRing{look->frame, look->frame}, 0, width, height);
    else if (frame == 1)
        for (int ring = 0; ring < 2; ++ring)
            paint_ring(dc, kClientEdge[static_cast<std::size_t>(ring)], ring, width, height);
    else
        paint_ring(dc, kClientEdge[0], 0, width, height);
}

void tile_picture(HDC dc, const Picture &picture, const RECT &area) {
    if (!picture || picture.width <= 0 || picture.height <= 0)
        return;
    const MemoryDc source = memory_dc_like(dc);
    const Selected bitmap(source.get(), picture.bitmap.get());
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    for (int y = area.top; y < area.bottom; y += picture.height)
        for (int x = area.left; x < area.right; x += picture.width)
            BitBlt(dc, x, y, picture.width, picture.height, source.get(), 0, 0, SRCCOPY);
    RestoreDC(dc, saved);
}

void paint_label(HDC dc, const LabelLook &look, const LabelFace &face, const ControlLook *control_look,
                 std::wstring_view text, int width, int height) {
    // Labels keep their classic edges: the control look styles standard controls only.
    (void)control_look;
    const int inset = frame_thickness(look.frame, nullptr);
    const RECT inner{inset, inset, width - inset, height - inset};
    if (!look.transparent) {
        paint_frame(dc, look.frame, nullptr, width, height);
        if (face.picture != nullptr && *face.picture) {
            fill(dc, inner, look.back_color.value_or(kControlFace));
            tile_picture(dc, *face.picture, inner);
        } else if (look.gradient) {
            paint_gradient(dc, *look.gradient, inner);
        } else {
            fill(dc, inner, look.back_color.value_or(kControlFace));
        }
    }
    paint_text(dc, look, face.font, text, inner);
}

void paint_button(HDC dc, const ControlLook *look, std::wstring_view caption, HFONT font, const RECT &area,
                  bool pressed, bool hot, bool focused) {
    RECT face = area;
    if (look != nullptr) {
        // The face inside the rounded border only: the corners keep what lies beneath the button.
        {
            const Region rounded(CreateRoundRectRgn(area.left, area.top, area.right + 1, area.bottom + 1, 6, 6));
            const int saved = SaveDC(dc);
            ExtSelectClipRgn(dc, rounded.get(), RGN_AND);
            fill(dc, area, look->face_bottom);
            paint_gradient2(dc, pressed ? look->face_bottom : look->face_top,
                            pressed ? look->face_top : look->face_bottom,
                            RECT{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1});
            RestoreDC(dc, saved);
        }
        // A rounded border of the look's colour (3 px corners, as the GTK look's radius).
        SetDCPenColor(dc, colorref(look->button_border));
        const Selected pen(dc, GetStockObject(DC_PEN));
        const Selected brush(dc, GetStockObject(NULL_BRUSH));
        RoundRect(dc, area.left, area.top, area.right, area.bottom, 6, 6);
        if (hot && !pressed)
            fill(dc, RECT{area.left + 2, area.bottom - 3, area.right - 2, area.bottom - 1}, look->hot);
    } else {
        fill(dc, area, kControlFace);
        DrawEdge(dc, &face, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    }
    RECT text = area;
    InflateRect(&text, -2, -1);
    if (pressed)
        OffsetRect(&text, 1, 1);
    const Selected selected(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    // One line when it fits, else wrapped and centred as a whole.
    RECT measured = text;
    const int n = static_cast<int>(caption.size());
    DrawTextW(dc, caption.data(), n, &measured, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
    if (measured.right - measured.left <= text.right - text.left) {
        DrawTextW(dc, caption.data(), n, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    } else {
        RECT wrapped = text;
        DrawTextW(dc, caption.data(), n, &wrapped, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
        const int h = wrapped.bottom - wrapped.top;
        RECT box{text.left, text.top + std::max<LONG>(0, (text.bottom - text.top - h) / 2), text.right, text.bottom};
        DrawTextW(dc, caption.data(), n, &box, DT_CENTER | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    }
    if (focused) {
        RECT ring = area;
        InflateRect(&ring, -3, -3);
        DrawFocusRect(dc, &ring);
    }
}

} // namespace tv::ui::win32
