#include "platform/linux/stderr_diagnostics.h"

#include <cerrno>
#include <string>
#include <unistd.h>

namespace tv::platform::linux_desktop {
namespace {

constexpr std::string_view kPrefix = "tvportal: ";
constexpr std::size_t kMaxLineBytes = 2000;
constexpr char kHexDigits[] = "0123456789abcdef";

bool is_control(unsigned char byte) {
    return byte < 0x20 || byte == 0x7f;
}

// Where to cut a long line: not inside a UTF-8 sequence.
std::size_t cut_point(std::string_view line) {
    std::size_t end = kMaxLineBytes;
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xc0) == 0x80)
        --end;
    return end;
}

std::string printable_line(std::string_view line) {
    const bool cut = line.size() > kMaxLineBytes;
    if (cut)
        line = line.substr(0, cut_point(line));
    std::string out(kPrefix);
    out.reserve(kPrefix.size() + line.size() + 8);
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (is_control(byte)) {
            out += "\\x";
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0xf];
        } else {
            out += c;
        }
    }
    if (cut)
        out += "...";
    out += '\n';
    return out;
}

} // namespace

void StderrDiagnostics::report(std::string_view line) noexcept {
    try {
        const std::string text = printable_line(line);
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
