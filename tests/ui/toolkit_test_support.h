#pragma once
// What the tests of every real toolkit share: closing what a test left open, and the reference
// model of which control the stacking puts on top at a point.
#include "ui/definitions.h"

#include <span>
#include <string>

namespace tv::ui {
class Ui;
} // namespace tv::ui

namespace tv::test {

// Asks every window of the catalogue that is still open to go.
void close_open_windows(ui::Ui &ui, std::span<const ui::WindowDef *const> catalogue);

// The control that the definition's stacking puts on top at a point of the window: the first
// visible one, in stacking order, whose current rectangle holds the point; empty when none does.
std::string stacked_control_at(const ui::Ui &ui, const ui::WindowDef &def, int x, int y);

} // namespace tv::test
