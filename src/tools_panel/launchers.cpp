#include "tools_panel/launchers.h"

namespace tv::tools_panel {

void on_launcher_clicked(Context &ctx, const ui::Event &event) {
    for (const Launcher &launcher : kLaunchers) {
        if (launcher.button != event.control)
            continue;
        ctx.ui.set_always_on_top(kMainWindow, false);
        ctx.launcher.run(launcher.command_line); // a tool that cannot start shows nothing; the launcher reports why
        return;
    }
}

void on_settings_clicked(Context &ctx, const ui::Event &) {
    ctx.launcher.open_settings();
}

} // namespace tv::tools_panel
