#pragma once
// The tools panel's scheduled power-off: the shutdown row (date box and three edit boxes) names a
// moment, and the main window's one-second tick asks for the power-off when it passes.
#include "context/context.h"

#include <cstdint>
#include <optional>

namespace tv::tools_panel {

// The check's memory, kept in the context's feature state: the last wall-clock second it answered
// for (as seconds since the epoch), so that a late or drifting tick still covers the seconds in
// between.
struct ShutdownCheckState {
    std::optional<std::int64_t> last_checked;
};

// Asks for the power-off when the moment the shutdown row shows has just passed: it is one of the
// wall-clock seconds since the previous check (at most the last 60, the current one included),
// so a tick that comes late or a timer that drifts does not lose the set second, and each
// passing of the set moment asks once.
void scheduled_shutdown_check(Context &ctx);

// 编辑框1..3 getting the focus: nothing to do; the set moment is rebuilt on every tick.
void on_shutdown_field_focus(Context &ctx, const ui::Event &event);

} // namespace tv::tools_panel
