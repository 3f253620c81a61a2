#pragma once
// Which control the arrow keys move the focus to, by the controls' places in the window: GTK's
// rule, written out for the toolkits that have no such rule of their own (Win32), so that the
// arrows move alike on every toolkit. Plain geometry.
//   Down (Up): among the controls that overlap the focused one horizontally and reach below
//   its bottom (above its top), ordered by the height of their middles (ties: the nearest
//   middle to the focused one's first), the one after (before) the focused control.
//   Right (Left): the same across, with vertical overlap and the left and right edges.
// None when nothing lies that way: the focus stays.
#include "ui/ui.h"

#include <cstddef>
#include <optional>
#include <span>

namespace tv::ui {

enum class Direction { Up, Down, Left, Right };

// `places` are the shown controls that take the focus; `from` indexes the focused one.
std::optional<std::size_t> focus_toward(std::span<const Rect> places, std::size_t from, Direction direction);

} // namespace tv::ui
