#pragma once
// Switches the computer off through ExitWindowsEx.
#include "platform/diagnostics.h"
#include "platform/power.h"
#include "platform/windows/debug_diagnostics.h"

namespace tv::platform::windows_desktop {

class ShutdownPower : public PowerControl {
public:
    // A request that cannot be made or is refused is reported there, with the reason.
    explicit ShutdownPower(Diagnostics &diagnostics = debug_output()) : diagnostics_(diagnostics) {}

    // Enables the process's shutdown privilege, then asks for ExitWindowsEx(EWX_POWEROFF |
    // EWX_FORCE): running programs are closed without being asked to save. The reason recorded
    // in the system's log is a planned shutdown of an application's own (other). Nothing is shown.
    void power_off() override;

private:
    Diagnostics &diagnostics_;
};

} // namespace tv::platform::windows_desktop
