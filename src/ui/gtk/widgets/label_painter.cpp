/*
 * Paints a label into a Cairo context in layers: the sunken frame along the border, the background
 * inside it, and then the caption, clipped to that same inner area. The frame style sets the inset
 * through frame_thickness, and the background and the text both use the rectangle left inside the
 * frame. Transparent labels skip the frame and the background but keep the inset for their text.
 */
#include "ui/gtk/widgets/label_painter.h"

#include "ui/text_effect.h"

#include <array>
#include <pangomm/layout.h>
#include <string>

namespace tv::ui::gtk {
namespace {

void set_color(const Cairo::RefPtr<Cairo::Context> &cr, Color c) {
    // Colour channels run from 0 to 255; Cairo takes them from 0 to 1.
    cr->set_source_rgb(c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

void fill_rect(const Cairo::RefPtr<Cairo::Context> &cr, Color c, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0)
        return;
    set_color(cr, c);
    cr->rectangle(x, y, w, h);
    cr->fill();
}

// One ring of a sunken edge: darker on the top and left, lighter on the bottom and right.
struct EdgeRing {
    Color top_left, bottom_right;
};
constexpr std::array<EdgeRing, 2> kClientEdge = {
    EdgeRing{rgb(0xA0A0A0), rgb(0xFFFFFF)}, // outer ring
    EdgeRing{rgb(0x696969), rgb(0xE3E3E3)}, // inner ring
};
constexpr EdgeRing kStaticEdge{rgb(0xA0A0A0), rgb(0xFFFFFF)};

void paint_ring(const Cairo::RefPtr<Cairo::Context> &cr, const EdgeRing &ring, int inset, int width, int height) {
    const int w = width - 2 * inset, h = height - 2 * inset;
    if (w <= 0 || h <= 0)
        return;
    // The bottom and right lines are drawn last, so the top-right and bottom-left corner pixels
    // take the lighter colour. A 10 by 10 area at inset 1 has w = h = 8, giving lines from 1 to 8
    // on each side.
    fill_rect(cr, ring.top_left, inset, inset, w, 1);
    fill_rect(cr, ring.top_left, inset, inset, 1, h);
    fill_rect(cr, ring.bottom_right, inset, inset + h - 1, w, 1);
    fill_rect(cr, ring.bottom_right, inset + w - 1, inset, 1, h);
}

void paint_background(const Cairo::RefPtr<Cairo::Context> &cr, const LabelLook &look, const LabelFace &face, int x,
                      int y, int w, int h) {
    if (face.picture) {
        cr->save();
        cr->rectangle(x, y, w, h);
        cr->clip();
        // The colour first, in case the picture has fewer pixels than the area (it tiles, but
        // an empty picture draws nothing).
        fill_rect(cr, look.back_color.value_or(kControlFace), x, y, w, h);
        auto pattern = Cairo::SurfacePattern::create(face.picture);
        pattern->set_extend(Cairo::EXTEND_REPEAT);
        // The pattern matrix maps user space to picture space, so this puts the picture's top-left
        // pixel at (x, y) rather than at the context's origin.
        Cairo::Matrix shift = Cairo::translation_matrix(-x, -y);
        pattern->set_matrix(shift);
        cr->set_source(pattern);
        cr->paint();
        cr->restore();
    } else if (look.gradient) {
        // A vertical gradient whose three colours sit at y, y + h / 2 and y + h.
        auto pattern = Cairo::LinearGradient::create(0, y, 0, y + h);
        const Color stops[] = {look.gradient->top, look.gradient->middle, look.gradient->bottom};
        for (int i = 0; i < 3; ++i)
            pattern->add_color_stop_rgb(i / 2.0, stops[i].r / 255.0, stops[i].g / 255.0, stops[i].b / 255.0);
        cr->set_source(pattern);
        cr->rectangle(x, y, w, h);
        cr->fill();
    } else {
        fill_rect(cr, look.back_color.value_or(kControlFace), x, y, w, h);
    }
}

Pango::Alignment pango_alignment(HAlign a) {
    switch (a) {
    case HAlign::Center:
        return Pango::ALIGN_CENTER;
    case HAlign::Right:
        return Pango::ALIGN_RIGHT;
    // Any other alignment is drawn left-aligned.
    default:
        return Pango::ALIGN_LEFT;
    }
}

constexpr float kWrappedLineSpacing = 0.85f;

void paint_text(const Cairo::RefPtr<Cairo::Context> &cr, const LabelLook &look, const LabelFace &face,
                std::string_view text, int x, int y, int w, int h) {
    if (text.empty() || w <= 0 || h <= 0)
        return;
    auto layout = Pango::Layout::create(cr);
    layout->set_font_description(face.font);
    layout->set_text(std::string(laid_out_part(text)));
    layout->set_alignment(pango_alignment(look.h_align));
    int tx = x, ty = y;
    if (look.word_wrap) {
        // Wrapped text fills the width and starts at the top.
        layout->set_width(w * PANGO_SCALE);
        layout->set_wrap(Pango::WRAP_WORD_CHAR);
        // Lines as tight as the classic GUI font's, about the font's own height: the calendar
        // labels hold seven lines in under 90 pixels.
        pango_layout_set_line_spacing(layout->gobj(), kWrappedLineSpacing);
    } else {
        int tw = 0, th = 0;
        layout->get_pixel_size(tw, th);
        if (look.h_align == HAlign::Center)
            tx = x + (w - tw) / 2;
        else if (look.h_align == HAlign::Right)
            tx = x + w - tw;
        if (look.v_align == VAlign::Middle)
            ty = y + (h - th) / 2;
        else if (look.v_align == VAlign::Bottom)
            ty = y + h - th;
    }
    cr->save();
    cr->rectangle(x, y, w, h);
    // The clip keeps the caption and its effect copy off the frame.
    cr->clip();
    const TextEffectCopy &effect = text_effect_copy(look.effect);
    // The copy is drawn first, so the text in text_color lies over it.
    if (effect.drawn) {
        set_color(cr, effect.color);
        cr->move_to(tx + effect.copy_dx, ty + effect.copy_dy);
        layout->show_in_cairo_context(cr);
    }
    set_color(cr, look.text_color);
    cr->move_to(tx + effect.text_dx, ty + effect.text_dy);
    layout->show_in_cairo_context(cr);
    cr->restore();
}

} // namespace

std::string_view laid_out_part(std::string_view utf8_text) {
    if (utf8_text.size() <= kLaidOutBytes)
        return utf8_text;
    // Step back over continuation bytes (10xxxxxx) to the start of the character that would be cut;
    // a character has at most three of them.
    std::size_t end = kLaidOutBytes;
    // Example: if the bytes at 8191 and 8192 are continuation bytes of a character that starts at
    // 8190, end steps back from 8192 to 8190, and the cut leaves that whole character out. Reading
    // index kLaidOutBytes stays within the text, because the text is longer than that.
    while (end > kLaidOutBytes - 3 && (static_cast<unsigned char>(utf8_text[end]) & 0xC0) == 0x80)
        --end;
    return utf8_text.substr(0, end);
}

int frame_thickness(int frame) {
    // Any other frame style has no edge.
    return frame == 1 ? 2 : frame == 3 ? 1 : 0;
}

void paint_sunken_frame(const Cairo::RefPtr<Cairo::Context> &cr, int frame, int width, int height) {
    if (frame == 1) {
        // Two rings, the outer one at inset 0 and the inner one at inset 1, which together make
        // the thickness of 2.
        for (int ring = 0; ring < 2; ++ring)
            paint_ring(cr, kClientEdge[static_cast<std::size_t>(ring)], ring, width, height);
    } else if (frame == 3) {
        paint_ring(cr, kStaticEdge, 0, width, height);
    }
}

void paint_label(const Cairo::RefPtr<Cairo::Context> &cr, const LabelLook &look, const LabelFace &face,
                 std::string_view utf8_text, int width, int height) {
    const int inset = frame_thickness(look.frame);
    const int x = inset, y = inset, w = width - 2 * inset, h = height - 2 * inset;
    // Transparent labels paint nothing under the text, but the text still keeps the frame's inset.
    if (!look.transparent) {
        paint_sunken_frame(cr, look.frame, width, height);
        if (w > 0 && h > 0)
            paint_background(cr, look, face, x, y, w, h);
    }
    paint_text(cr, look, face, utf8_text, x, y, w, h);
}

} // namespace tv::ui::gtk
