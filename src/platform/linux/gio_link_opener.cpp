/*
 * Hands an address to the desktop's default handler through GIO and reports any failure with GIO's
 * reason.
 */
#include "platform/linux/gio_link_opener.h"

#include <gio/gio.h>

namespace tv::platform::linux_desktop {

void GioLinkOpener::open(const std::string &utf8_address) {
    if (utf8_address.empty())
        return;
    GError *error = nullptr;
    if (g_app_info_launch_default_for_uri(utf8_address.c_str(), nullptr, &error))
        return;
    try {
        // GIO may fail without filling in an error, hence the fallback reason.
        diagnostics_.report("cannot open the link " + utf8_address + ": " +
                            (error != nullptr ? error->message : "no handler"));
    } catch (...) {
        // No memory for the line: it is dropped.
    }
    g_clear_error(&error);
}

} // namespace tv::platform::linux_desktop
