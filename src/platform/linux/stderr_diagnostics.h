#pragma once
// Diagnostics on standard error: one line each, prefixed with the program's name.
#include "platform/diagnostics.h"

namespace tv::platform::linux_desktop {

class StderrDiagnostics : public Diagnostics {
public:
    // Writes "tvportal: " and the line in one write, so lines from two threads never mix. The line
    // is escaped and cut as escaped_diagnostic does (platform/diagnostic_line.h): controls,
    // invalid UTF-8 and backslashes cannot forge or hide lines, and what follows the name holds
    // at most 2000 bytes of escaped text (then "...").
    void report(std::string_view line) noexcept override;
};

// The process's one standard-error reporter, for seams that are not given one of their own.
Diagnostics &standard_error();

} // namespace tv::platform::linux_desktop
