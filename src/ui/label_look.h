#pragma once
// How a label or transparent label looks, read once from its definition for every toolkit: its
// frame, background (picture, else gradient, else colour; none for a transparent label), the
// caption's colour, text effect, alignment and wrapping, and its font as defined. Each toolkit
// turns it into its own drawing (GTK: widgets/label_painter.h, Win32: control_paint.h), loading
// the picture and making the font its own way.
#include "ui/definitions.h"

#include <optional>
#include <string_view>

namespace tv::ui {

// The background of a label that names no colour (and of the picture box): the face colour of
// standard controls.
inline constexpr Color kControlFace = rgb(0xECE9D8);

struct LabelLook {
    bool transparent = false;
    int frame = 0; // 0 none, 1 sunken 3-D edge, 3 thin sunken edge
    TextEffect effect = TextEffect::None;
    Color text_color{0, 0, 0};
    std::optional<Color> back_color;
    std::optional<Gradient> gradient;
    // The background picture, relative to the assets folder, tiled from the inner top-left
    // corner; empty for none (a transparent label never shows one).
    std::string_view picture;
    HAlign h_align = HAlign::Left;
    VAlign v_align = VAlign::Top;
    bool word_wrap = false;
    Font font; // as defined: the family empty for the default font, the height 0 for its size
};

constexpr LabelLook label_look(const ControlDef &def) {
    LabelLook look;
    look.transparent = def.kind == ControlKind::TransparentLabel;
    look.frame = def.frame;
    look.effect = def.effect;
    look.text_color = def.text_color.value_or(Color{0, 0, 0});
    look.back_color = def.back_color;
    look.gradient = def.gradient;
    if (!look.transparent)
        look.picture = def.picture;
    look.h_align = def.h_align;
    look.v_align = def.v_align;
    look.word_wrap = def.word_wrap;
    look.font = def.font;
    return look;
}

} // namespace tv::ui
