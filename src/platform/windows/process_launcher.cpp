#include "platform/windows/process_launcher.h"

#include "platform/windows/shell_open.h"
#include "platform/windows/tool_stand_ins.h"
#include "platform/windows/wide_text.h"

#include <windows.h>

#include <vector>

namespace tv::platform::windows_desktop {
namespace {

constexpr DWORD kReadinessWaitMs = 1000;

// The first word of a command line as a tool key: lower-case ASCII, without quotes and ".exe".
std::string tool_key(std::string_view command_line) {
    std::size_t start = command_line.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return {};
    std::size_t end = 0;
    if (command_line[start] == '"') {
        ++start;
        end = command_line.find('"', start);
    } else {
        end = command_line.find_first_of(" \t", start);
    }
    std::string key(command_line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    for (char &c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (key.ends_with(".exe"))
        key.resize(key.size() - 4);
    return key;
}

// Empty when the program was started; otherwise the system's reason.
std::string start(std::wstring_view command_line) {
    // CreateProcessW may write into the command line, so it gets a copy of its own.
    std::vector<wchar_t> writable(command_line.begin(), command_line.end());
    writable.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return system_message(GetLastError());
    WaitForInputIdle(process.hProcess, kReadinessWaitMs);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {};
}

} // namespace

bool CreateProcessLauncher::run(std::string_view command_line) {
    try {
        if (command_line.find_first_not_of(" \t") == std::string_view::npos) {
            diagnostics_.report("cannot start a tool: the command line is empty");
            return false;
        }
        std::string failure = start(wide_from_utf8(command_line));
        if (failure.empty())
            return true;
        std::string tried = std::string(command_line) + " (" + failure + ")";
        if (const StandIns *stand_ins = stand_ins_for(tool_key(command_line))) {
            for (const std::wstring_view stand_in : *stand_ins) {
                if (stand_in.empty())
                    break;
                failure = start(stand_in);
                if (failure.empty())
                    return true;
                tried += ", " + utf8_from_wide(stand_in) + " (" + failure + ")";
            }
        }
        diagnostics_.report("cannot start the tool \"" + std::string(command_line) + "\": tried " + tried);
    } catch (...) {
        diagnostics_.report("cannot start a tool: out of memory");
    }
    return false;
}

void CreateProcessLauncher::open_settings() {
    try {
        if (const std::string failure = shell_open(nullptr, kControlPanelPath); !failure.empty())
            diagnostics_.report("cannot open the Control Panel: " + failure);
    } catch (...) {
        diagnostics_.report("cannot open the Control Panel: out of memory");
    }
}

} // namespace tv::platform::windows_desktop
