#include "platform/linux/stderr_diagnostics.h"

#include "platform/diagnostic_line.h"

#include <cerrno>
#include <string>
#include <unistd.h>

namespace tv::platform::linux_desktop {

void StderrDiagnostics::report(std::string_view line) noexcept {
    try {
        const std::string text = std::string(kDiagnosticPrefix) + escaped_diagnostic(line) + '\n';
        std::string_view rest = text;
        while (!rest.empty()) {
            const ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return; // standard error is closed or full: nobody can be told
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
    } catch (...) {
        // No memory for the line: it is dropped.
    }
}

Diagnostics &standard_error() {
    static StderrDiagnostics diagnostics;
    return diagnostics;
}

} // namespace tv::platform::linux_desktop
