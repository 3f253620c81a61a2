#pragma once
// The control looks a window can be switched to (Ui::set_control_look): 1 blue, 2 olive green,
// 3 silver. Every toolkit paints its frames and push buttons in these colours.
#include "ui/definitions.h"

#include <array>

namespace tv::ui {

// A control look: its frame colour and the push-button face.
struct ControlLook {
    int scheme;
    Color frame;
    Color button_border;
    Color face_top, face_bottom;
    Color hot; // the bottom edge of a button under the pointer
};

inline constexpr std::array<ControlLook, 3> kControlLooks = {
    ControlLook{1, rgb(0x7B9EBD), rgb(0x003C74), rgb(0xFFFFFF), rgb(0xECEBE6), rgb(0xF8B330)},
    ControlLook{2, rgb(0xA4B97F), rgb(0x376206), rgb(0xFFFFFF), rgb(0xE2E6D0), rgb(0xE3C15D)},
    ControlLook{3, rgb(0xC6C5D7), rgb(0x737594), rgb(0xFFFFFF), rgb(0xD6D3E2), rgb(0xF8B330)},
};

// The look of a scheme; nullptr for other numbers (the controls' own look).
constexpr const ControlLook *control_look(int scheme) {
    for (const ControlLook &look : kControlLooks)
        if (look.scheme == scheme)
            return &look;
    return nullptr;
}

} // namespace tv::ui
