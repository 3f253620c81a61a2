#pragma once
// Diagnostics on Windows: to the debugger's output (OutputDebugStringW), which a debugger or
// DebugView shows, and to standard error too when the program has one (started from a console or
// with its output redirected).
#include "platform/diagnostics.h"

namespace tv::platform::windows_desktop {

class DebugDiagnostics : public Diagnostics {
public:
    // One line, escaped and cut as platform/diagnostic_line.h does it: as one debug string, and in
    // one write with a line end on standard error (UTF-8 to a file or pipe, UTF-16 to a console).
    void report(std::string_view line) noexcept override;
};

// The process's one reporter, for seams that are not given one of their own.
Diagnostics &debug_output();

} // namespace tv::platform::windows_desktop
