#pragma once
// The tool launchers of the tools panel.
#include "handler/context.h"
#include "handler/main_window_names.h"

#include <array>
#include <string_view>

namespace tv::tools_panel {

struct Launcher {
    std::string_view button;
    std::string_view command_line;
};

inline constexpr std::array<Launcher, 8> kLaunchers{{
    {main_controls::kLauncherButtons[0], "calc"},
    {main_controls::kLauncherButtons[1], "winchat"},
    {main_controls::kLauncherButtons[2], "osk"},
    {main_controls::kLauncherButtons[3], "msconfig"},
    {main_controls::kLauncherButtons[4], "dxdiag"},
    {main_controls::kLauncherButtons[5], "mspaint"},
    {main_controls::kLauncherButtons[6], "sndrec32"},
    {main_controls::kLauncherButtons[7], "charmap"},
}};

// 按钮19..按钮26: the main window stops being always on top, then the tool starts.
void on_launcher_clicked(Context &ctx, const ui::Event &event);
// 按钮29: opens the desktop's settings; always-on-top is not touched.
void on_settings_clicked(Context &ctx, const ui::Event &event);

} // namespace tv::tools_panel
