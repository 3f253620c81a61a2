#pragma once
// How a label's text effect is drawn, whatever the toolkit: an extra copy of the text first, then
// the text in its own colour, each at its offset.
#include "ui/definitions.h"

#include <array>
#include <cstddef>

namespace tv::ui {

struct TextEffectCopy {
    bool drawn;  // whether the extra copy is drawn
    Color color; // the extra copy's colour
    int copy_dx, copy_dy;
    int text_dx, text_dy; // where the coloured text then goes
};

inline constexpr std::array<TextEffectCopy, 4> kTextEffectCopies = {
    TextEffectCopy{false, rgb(0), 0, 0, 0, 0},       // none
    TextEffectCopy{true, rgb(0xFFFFFF), 1, 1, 0, 0}, // light shadow: white copy 1 right, 1 down
    TextEffectCopy{true, rgb(0xFFFFFF), 0, 0, 1, 1}, // raised: white copy in place, text 1 right, 1 down
    TextEffectCopy{true, rgb(0x000000), 2, 2, 0, 0}, // dark shadow: black copy 2 right, 2 down
};

constexpr const TextEffectCopy &text_effect_copy(TextEffect effect) {
    return kTextEffectCopies.at(static_cast<std::size_t>(effect));
}

} // namespace tv::ui
