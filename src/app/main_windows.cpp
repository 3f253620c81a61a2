// The portal's entry on Windows: brings up the Win32 toolkit and the Windows platform, then runs
// the program. The pictures, icons and pointers are in the assets folder beside tvportal.exe.
#include "app/start_up.h"
#include "app/window_definitions.h"
#include "platform/windows/debug_diagnostics.h"
#include "platform/windows/local_clock.h"
#include "platform/windows/process_launcher.h"
#include "platform/windows/shell_link_opener.h"
#include "platform/windows/shutdown_power.h"
#include "platform/windows/wininet_http.h"
#include "ui/win32/win32_ui.h"

#include <exception>
#include <filesystem>
#include <string>
#include <windows.h>

namespace {

// DLLs are looked for in System32 only (or where a call names the full path, as for the WebView2
// loader): never in the program's folder, where the portable zip may lie among other downloads,
// nor in the current folder. The DLLs the program imports that are not known DLLs are
// delay-loaded (cmake/DelayImports.cmake), so they too are found this way. Windows 7 without
// update KB2533623 lacks the call: the current folder at least is left out there.
void search_dlls_in_system32_only() {
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI *)(DWORD);
    const auto set_default = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (set_default == nullptr || !set_default(LOAD_LIBRARY_SEARCH_SYSTEM32))
        SetDllDirectoryW(L"");
}

std::filesystem::path assets_beside_executable() {
    std::wstring file(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
        if (n < file.size()) {
            file.resize(n);
            break;
        }
        file.resize(file.size() * 2);
    }
    return std::filesystem::path(file).parent_path() / L"assets";
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    search_dlls_in_system32_only(); // before anything loads a DLL
    tv::platform::Diagnostics &diagnostics = tv::platform::windows_desktop::debug_output();
    try {
        tv::platform::windows_desktop::WinInetHttp http;
        tv::platform::windows_desktop::ShellLinkOpener links(diagnostics);
        tv::platform::windows_desktop::CreateProcessLauncher launcher(diagnostics);
        tv::platform::windows_desktop::ShutdownPower power(diagnostics);
        tv::platform::windows_desktop::LocalClock clock;
        tv::directory::DirectoryStore directory;
        tv::ui::Win32Ui ui(tv::app::window_catalogue(), assets_beside_executable(), &diagnostics);

        tv::Context ctx{ui, directory, http, TV_DIRECTORY_ADDRESS, links, launcher, power, clock, diagnostics};
        return tv::app::run_portal(ctx);
    } catch (const std::exception &e) {
        diagnostics.report(std::string("cannot start: ") + e.what());
        return 1;
    }
}
