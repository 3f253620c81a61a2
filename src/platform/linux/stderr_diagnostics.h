#pragma once
// Diagnostics on standard error: one line each, prefixed with the program's name.
#include "platform/diagnostics.h"

namespace tv::platform::linux_desktop {

class StderrDiagnostics : public Diagnostics {
public:
    // Writes "tvportal: " and the line in one write, so lines from two threads never mix. Control
    // characters become \xHH, so that text from the network cannot forge or hide lines, and a
    // line longer than 2000 bytes is cut (at a character boundary) and ends in "...".
    void report(std::string_view line) noexcept override;
};

// The process's one standard-error reporter, for seams that are not given one of their own.
Diagnostics &standard_error();

} // namespace tv::platform::linux_desktop
