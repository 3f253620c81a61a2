// The portal's entry: brings up the toolkit and the Linux platform, then runs the program.
#include "app/assets_location.h"
#include "app/start_up.h"
#include "app/window_definitions.h"
#include "platform/linux/curl_http.h"
#include "platform/linux/gio_link_opener.h"
#include "platform/linux/logind_power.h"
#include "platform/linux/process_launcher.h"
#include "platform/linux/stderr_diagnostics.h"
#include "platform/linux/system_clock.h"
#include "ui/gtk/gtk_ui.h"
#include "ui/gtk/widgets/stream_player.h"

// Diagnostics come first so that a failed toolkit start can be reported. Without a display the
// program returns 1 before any platform service or window is built.
int main() {
    tv::platform::Diagnostics &diagnostics = tv::platform::linux_desktop::standard_error();
    if (!tv::ui::gtk_init_toolkit(&diagnostics)) {
        diagnostics.report("cannot open a display");
        return 1;
    }

    // The services, the directory store and the UI are locals of main, and ctx is made from them,
    // so they stay alive until run_portal returns and main ends.
    tv::platform::linux_desktop::CurlHttp http;
    tv::platform::linux_desktop::GioLinkOpener links(diagnostics);
    tv::platform::linux_desktop::SpawnLauncher launcher(diagnostics);
    tv::platform::linux_desktop::LogindPower power(diagnostics);
    tv::platform::linux_desktop::SystemClock clock;
    tv::directory::DirectoryStore directory;
    // The stream player is set up before GtkUi receives the window catalogue, and its log lines go
    // to the same standard-error diagnostics.
    tv::ui::gtk::configure_stream_player(tv::app::player_dir(),
                                         [&diagnostics](std::string_view line) { diagnostics.report(line); });
    tv::ui::GtkUi ui(tv::app::window_catalogue(), tv::app::assets_dir(diagnostics), &diagnostics);

    tv::Context ctx{ui, directory, http, TV_DIRECTORY_ADDRESS, links, launcher, power, clock, diagnostics};
    return tv::app::run_portal(ctx);
}
