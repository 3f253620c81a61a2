/*
 * Reads local calendar time and milliseconds since start from Windows for the Clock interface.
 */
#include "platform/windows/local_clock.h"

#include <windows.h>

namespace tv::platform::windows_desktop {

DateTime LocalClock::now() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    // Milliseconds are dropped.
    return DateTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

std::uint32_t LocalClock::uptime_ms() {
    return static_cast<std::uint32_t>(GetTickCount());
}

} // namespace tv::platform::windows_desktop
