#pragma once
// The remote-control bar and full-window mode.
#include "context/context.h"

namespace tv::secondary_windows {

// Opens the bar; when it is open already, only restores or activates it.
void open_remote_control(Context &ctx);

// Full-window mode as the start-up switch enters it.
void start_full_window_at_startup(Context &ctx);
// Full-window mode as the lucky-number title label (透明标签7) enters it.
void on_title_label_pressed(Context &ctx, const ui::Event &event);

void on_remote_control_created(Context &ctx, const ui::Event &event);
void on_remote_exit_clicked(Context &ctx, const ui::Event &event); // 退出

} // namespace tv::secondary_windows
