#pragma once
// The machine's clocks on Windows: local time and time since start.
#include "platform/clock.h"

namespace tv::platform::windows_desktop {

class LocalClock : public Clock {
public:
    // GetLocalTime: the system's time zone and daylight saving, whole seconds.
    DateTime now() override;
    // GetTickCount: milliseconds since the system started, wrapping at 2^32 (after 49.7 days).
    std::uint32_t uptime_ms() override;
};

} // namespace tv::platform::windows_desktop
