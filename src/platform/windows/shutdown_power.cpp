/*
 * Powers the machine off: power_off first enables the shutdown privilege in the process's own
 * token, which ExitWindowsEx needs, then makes the request. Any step that fails is reported to
 * diagnostics, and nothing after it is tried. Handle closes the token on every return path out of
 * enable_shutdown_privilege.
 */
#include "platform/windows/shutdown_power.h"

#include "platform/windows/wide_text.h"

#include <windows.h>

#include <string>

namespace tv::platform::windows_desktop {
namespace {

// Owns one kernel handle and closes it when destroyed; copying is deleted so that it is closed
// only once, and out() lets an API write the handle into it.
class Handle {
public:
    Handle() = default;
    ~Handle() {
        if (handle_ != nullptr)
            CloseHandle(handle_);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    HANDLE *out() { return &handle_; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_ = nullptr;
};

// Empty when the privilege is enabled in the process's token; otherwise why not.
std::string enable_shutdown_privilege() {
    Handle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.out()))
        return "cannot open the process token: " + system_message(GetLastError());
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // The privilege's local identifier is looked up by name on the local system, since the system
    // name is null.
    if (!LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid))
        return "the shutdown privilege is unknown: " + system_message(GetLastError());
    // AdjustTokenPrivileges succeeds without enabling a privilege the token lacks; it says so only
    // through the last error.
    SetLastError(ERROR_SUCCESS);
    if (!AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr) || GetLastError() != ERROR_SUCCESS)
        return "the shutdown privilege cannot be enabled: " + system_message(GetLastError());
    return {};
}

} // namespace

void ShutdownPower::power_off() {
    try {
        // Without the privilege ExitWindowsEx would fail, so a missing privilege ends the call
        // here with the reason.
        if (const std::string failure = enable_shutdown_privilege(); !failure.empty()) {
            diagnostics_.report("the power-off was not requested: " + failure);
            return;
        }
        constexpr DWORD kReason = SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_MINOR_OTHER | SHTDN_REASON_FLAG_PLANNED;
        if (!ExitWindowsEx(EWX_POWEROFF | EWX_FORCE, kReason))
            diagnostics_.report("the power-off was refused: " + system_message(GetLastError()));
    } catch (...) {
        diagnostics_.report("the power-off was not requested: out of memory");
    }
}

} // namespace tv::platform::windows_desktop
