#pragma once
// Diagnostics on Windows: to standard error when the program has one (started from a console or
// with its output redirected), otherwise to the debugger's output (OutputDebugStringW), which a
// debugger or DebugView shows.
#include "platform/diagnostics.h"

namespace tv::platform::windows_desktop {

class DebugDiagnostics : public Diagnostics {
public:
    // One line, escaped and cut as platform/diagnostic_line.h does it: in one write with a line end on standard
    // error (UTF-8 to a file or pipe, UTF-16 to a console), or as one debug string.
    void report(std::string_view line) noexcept override;
};

// The process's one reporter, for seams that are not given one of their own.
Diagnostics &debug_output();

} // namespace tv::platform::windows_desktop
