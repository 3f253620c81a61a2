#pragma once
// Switches the computer off through systemd-logind on the system bus.
#include "platform/diagnostics.h"
#include "platform/linux/stderr_diagnostics.h"
#include "platform/power.h"

namespace tv::platform::linux_desktop {

class LogindPower : public PowerControl {
public:
    // A request that cannot be made or is refused is reported there, with the reason.
    explicit LogindPower(Diagnostics &diagnostics = standard_error()) : diagnostics_(diagnostics) {}

    // Calls org.freedesktop.login1.Manager.PowerOff(false) on the system bus named by
    // DBUS_SYSTEM_BUS_ADDRESS (or the standard one), waiting at most a few seconds.
    // Nothing is shown.
    void power_off() override;

private:
    Diagnostics &diagnostics_;
};

} // namespace tv::platform::linux_desktop
