#pragma once
// The clock panels: at each tick of a window's timer, the main window is shown and the clock and
// calendar labels of the main or the remote-control window are rebuilt.
#include "context/context.h"

namespace tv::calendar {

// Main window's 时钟1: shows the main window and rebuilds its clock and calendar labels. (The
// main window's timer handler then checks the scheduled power-off.)
void update_main_panel(Context &ctx);
// Remote-control window's 时钟1: shows the main window and rebuilds the bar's own labels.
void on_remote_tick(Context &ctx, const ui::Event &event);

} // namespace tv::calendar
