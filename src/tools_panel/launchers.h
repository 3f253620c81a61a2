#pragma once
// The tool launchers of the tools panel.
#include "context/context.h"

#include <array>
#include <string_view>

namespace tv::tools_panel {

// A launcher button: its name, its caption and the tool it starts. The main window's definition
// makes the buttons, their place in the stacking and their bindings from this table.
struct Launcher {
    std::string_view button;
    std::string_view caption; // UTF-8
    std::string_view command_line;
};

// In the panel's order: two rows of four.
inline constexpr std::array<Launcher, 8> kLaunchers{{
    {"按钮19", "数学计算", "calc"},
    {"按钮20", "网络信使", "winchat"},
    {"按钮21", "屏幕键盘", "osk"},
    {"按钮22", "启动管理", "msconfig"},
    {"按钮23", "电脑诊断", "dxdiag"},
    {"按钮24", "画图工具", "mspaint"},
    {"按钮25", "录音设备", "sndrec32"},
    {"按钮26", "特殊字符", "charmap"},
}};

// 按钮19..按钮26: the main window stops being always on top, then the tool starts.
void on_launcher_clicked(Context &ctx, const ui::Event &event);
// 按钮29: opens the desktop's settings; always-on-top is not touched.
void on_settings_clicked(Context &ctx, const ui::Event &event);

} // namespace tv::tools_panel
