#include "platform/windows/process_launcher.h"

#include "platform/windows/shell_open.h"
#include "platform/windows/tool_stand_ins.h"
#include "platform/windows/wide_text.h"

#include <windows.h>

#include <cwchar>
#include <filesystem>
#include <vector>

namespace tv::platform::windows_desktop {
namespace {

constexpr DWORD kReadinessWaitMs = 1000;
// ERROR_ELEVATION_REQUIRED, which MinGW-w64's headers do not name: the program asks to run as an
// administrator (its manifest's requireAdministrator), which only the shell can arrange.
constexpr DWORD kElevationRequired = 740;

// A command line split into its program (the first word, without quotes) and what follows it.
struct Split {
    std::wstring program;
    std::wstring rest;
};

// Example: "C:\Tools\a b.exe" -x y gives program C:\Tools\a b.exe and rest -x y; a blank line
// gives two empty parts, and an unclosed quote makes the rest of the line the program.
Split split(std::wstring_view command_line) {
    std::size_t start = command_line.find_first_not_of(L" \t");
    if (start == std::wstring_view::npos)
        return {};
    std::size_t end = 0, rest = 0;
    if (command_line[start] == L'"') {
        ++start;
        end = command_line.find(L'"', start);
        // The rest begins right after the closing quote, so "a"b gives rest b.
        rest = end == std::wstring_view::npos ? end : end + 1;
    } else {
        end = command_line.find_first_of(L" \t", start);
        rest = end;
    }
    Split parts;
    parts.program = command_line.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start);
    if (rest != std::wstring_view::npos) {
        // Only leading blanks of the rest are dropped; its inner spacing is passed on as written.
        const std::size_t first = command_line.find_first_not_of(L" \t", rest);
        if (first != std::wstring_view::npos)
            parts.rest = command_line.substr(first);
    }
    return parts;
}

// The first word of a command line as a tool key: lower-case ASCII, without quotes and ".exe".
std::string tool_key(std::string_view command_line) {
    // Works on bytes, lowering only ASCII letters: a line starting "CALC.EXE" /x gives calc.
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

// A backslash, slash or colon anywhere marks a path, which then has to be absolute.
bool is_path(std::wstring_view program) {
    return program.find_first_of(L"\\/:") != std::wstring_view::npos;
}

// The program's file in the first tool folder that has it; empty when none does.
std::filesystem::path find_tool(const std::wstring &program, const std::vector<std::filesystem::path> &folders) {
    std::wstring file = program;
    // calc becomes calc.exe; Calc.EXE is kept, as the suffix test ignores case. The size test
    // keeps the comparison inside the string.
    if (file.size() < 4 || _wcsicmp(file.c_str() + file.size() - 4, L".exe") != 0)
        file += L".exe";
    for (const std::filesystem::path &folder : folders) {
        // With an error code, a missing file or unreadable folder counts as not found instead of
        // throwing.
        std::error_code error;
        std::filesystem::path candidate = folder / file;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
    }
    return {};
}

// Quotes keep a path with spaces one word when the child parses its command line.
std::wstring quoted(const std::wstring &path) {
    return L"\"" + path + L"\"";
}

// Created from its path; one that needs elevation is run through the shell, which asks the user.
// Empty when the program was started; otherwise the system's reason.
std::string create(const std::wstring &program, const std::wstring &rest) {
    // CreateProcessW may write into the command line, so it gets a copy of its own.
    std::wstring command_line = quoted(program);
    if (!rest.empty())
        command_line += L" " + rest;
    std::vector<wchar_t> writable(command_line.begin(), command_line.end());
    writable.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The path is given as the application name, so no search takes place; handles are not
    // inherited.
    if (!CreateProcessW(program.c_str(), writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        const DWORD error = GetLastError();
        if (error == kElevationRequired)
            return shell_run(program, rest);
        return system_message(error);
    }
    // Its result is ignored: a program not ready within the wait still counts as started.
    WaitForInputIdle(process.hProcess, kReadinessWaitMs);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {};
}

} // namespace

std::vector<std::filesystem::path> system_tool_folders() {
    std::vector<std::filesystem::path> folders;
    for (const auto get : {GetSystemDirectoryW, GetWindowsDirectoryW}) {
        // n is the length on success, 0 on failure, or the size needed when the buffer is too
        // small; a folder that did not fit is skipped.
        std::wstring folder(MAX_PATH + 1, L'\0');
        const UINT n = get(folder.data(), static_cast<UINT>(folder.size()));
        if (n == 0 || n >= folder.size())
            continue;
        folder.resize(n);
        folders.emplace_back(folder);
    }
    return folders;
}

std::string CreateProcessLauncher::start(std::wstring_view command_line) const {
    const Split parts = split(command_line);
    // A relative path such as tools\x.exe is refused rather than resolved against the current
    // folder.
    if (is_path(parts.program))
        return std::filesystem::path(parts.program).is_absolute() ? create(parts.program, parts.rest)
                                                                  : "not a full path";
    const std::filesystem::path found = find_tool(parts.program, tool_folders_);
    if (found.empty())
        return "not in the system folders";
    return create(found.wstring(), parts.rest);
}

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
