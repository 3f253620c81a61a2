#pragma once
// What each control kind is, in one table that the model and every toolkit go by: whether it has
// a look, takes the keyboard focus, shows a text, what the user can change in it, what a screen
// reader is told it is, and which events it raises. A new kind is one row here and, in each
// toolkit, the class that shows it.
#include "ui/definitions.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace tv::ui {

// What assistive technologies are told a control is.
enum class AccessibleRole {
    None,       // no look, nothing to tell
    PushButton, // named by its caption
    Text,       // an editable line, named by the definition's accessible name
    Label,      // named by its caption (the accessible name stands in for an empty one)
    Image,      // named by the accessible name
    DateField,  // an editable date, named by the accessible name
    Document,   // a web page, named by the accessible name
};

// A set of event kinds, one bit each.
using EventSet = std::uint8_t;
constexpr EventSet event_set(std::initializer_list<EventKind> kinds) {
    EventSet set = 0;
    for (EventKind kind : kinds)
        set = static_cast<EventSet>(set | (1u << static_cast<unsigned>(kind)));
    return set;
}
constexpr bool raises(EventSet set, EventKind kind) {
    return (set & (1u << static_cast<unsigned>(kind))) != 0;
}

struct KindTraits {
    ControlKind kind;
    bool has_look;     // a widget in the window (timers, tips and the menu styler have none)
    bool takes_focus;  // in the tab order
    bool shows_text;   // its text is its caption or its field's contents
    bool typed_text;   // the user changes its text (UiModel::text_typed)
    bool picked_date;  // the user changes its date (UiModel::date_picked)
    bool drags_window; // a press on it drags a drag-anywhere window
    AccessibleRole role;
    EventSet events; // what it raises (a window raises Created; menu items MenuSelected)
};

inline constexpr std::array<KindTraits, 10> kKindTraits = {{
    // kind, look, focus, text, typed, date, drags, role, events
    {ControlKind::Button, true, true, true, false, false, false, AccessibleRole::PushButton,
     event_set({EventKind::Clicked, EventKind::LeftButtonDown})},
    {ControlKind::EditBox, true, true, true, true, false, false, AccessibleRole::Text,
     event_set({EventKind::LeftButtonDown, EventKind::GotFocus})},
    {ControlKind::Label, true, false, true, false, false, true, AccessibleRole::Label,
     event_set({EventKind::LeftButtonDown})},
    {ControlKind::TransparentLabel, true, false, true, false, false, false, AccessibleRole::Label,
     event_set({EventKind::LeftButtonDown})},
    {ControlKind::PictureBox, true, false, false, false, false, true, AccessibleRole::Image,
     event_set({EventKind::LeftButtonDown})},
    {ControlKind::DateBox, true, true, false, false, true, false, AccessibleRole::DateField,
     event_set({EventKind::LeftButtonDown})},
    {ControlKind::Timer, false, false, false, false, false, false, AccessibleRole::None,
     event_set({EventKind::Periodic})},
    {ControlKind::Browser, true, true, false, false, false, false, AccessibleRole::Document, event_set({})},
    {ControlKind::BalloonTips, false, false, false, false, false, false, AccessibleRole::None, event_set({})},
    {ControlKind::MenuStyler, false, false, false, false, false, false, AccessibleRole::None, event_set({})},
}};

constexpr const KindTraits &kind_traits(ControlKind kind) {
    return kKindTraits[static_cast<std::size_t>(kind)];
}

// Every kind has its row, in the order of the enumeration.
constexpr bool kind_table_complete() {
    for (std::size_t i = 0; i < kKindTraits.size(); ++i)
        if (static_cast<std::size_t>(kKindTraits[i].kind) != i)
            return false;
    return static_cast<std::size_t>(ControlKind::MenuStyler) + 1 == kKindTraits.size();
}
static_assert(kind_table_complete(), "kKindTraits has one row per ControlKind, in its order");

} // namespace tv::ui
