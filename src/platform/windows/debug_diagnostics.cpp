#include "platform/windows/debug_diagnostics.h"

#include "platform/diagnostic_line.h"
#include "platform/windows/wide_text.h"

#include <windows.h>

namespace tv::platform::windows_desktop {
namespace {

// Standard error when one is attached: a console, a file or a pipe.
HANDLE attached_standard_error() {
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return GetFileType(handle) == FILE_TYPE_UNKNOWN ? nullptr : handle;
}

} // namespace

void DebugDiagnostics::report(std::string_view line) noexcept {
    try {
        const std::string text = std::string(kDiagnosticPrefix) + escaped_diagnostic(line);
        // A GUI program started from the desktop has no standard error: every line goes to the
        // debugger's output too, where DebugView shows it whatever started the program.
        OutputDebugStringW(wide_from_utf8(text + "\n").c_str());
        if (const HANDLE error = attached_standard_error()) {
            const std::string with_end = text + "\n";
            DWORD written = 0;
            DWORD mode = 0;
            if (GetConsoleMode(error, &mode)) { // a console shows UTF-16, whatever its code page
                const std::wstring wide = wide_from_utf8(with_end);
                WriteConsoleW(error, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
            } else { // a file or a pipe gets the UTF-8 bytes
                WriteFile(error, with_end.data(), static_cast<DWORD>(with_end.size()), &written, nullptr);
            }
        }
    } catch (...) {
        // No memory for the line: it is dropped.
    }
}

Diagnostics &debug_output() {
    static DebugDiagnostics diagnostics;
    return diagnostics;
}

} // namespace tv::platform::windows_desktop
