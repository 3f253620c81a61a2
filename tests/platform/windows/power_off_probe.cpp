// Asks Windows to switch off through ShutdownPower, then waits. Run only by scripts/lib/wine-test
// --expect-session-end, in a throwaway Wine prefix, where the request ends the Wine session and
// with it this program; "survived" means it did not. Diagnostics go to standard error.
#include "platform/windows/shutdown_power.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main() {
    if (std::getenv("TV_WINE_LINK_RECORD_W") == nullptr) {
        std::fputs("power_off_probe: runs only in a throwaway Wine prefix (scripts/lib/wine-test)\n", stderr);
        return 2;
    }
    std::puts("asking to switch off");
    std::fflush(stdout);
    tv::platform::windows_desktop::ShutdownPower power;
    power.power_off();
    Sleep(20000);
    std::puts("survived");
    return 1;
}
