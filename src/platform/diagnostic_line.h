#pragma once
// The one line a diagnostics reporter writes for a report, on any platform: the program's name,
// control characters escaped so that text from the network cannot forge or hide lines, and a long
// line cut at a character boundary.
#include <string>
#include <string_view>

namespace tv::platform {

inline constexpr std::string_view kDiagnosticPrefix = "tvportal: ";
inline constexpr std::size_t kMaxDiagnosticBytes = 2000;

// "tvportal: " and the UTF-8 line with every control character (below 0x20, and 0x7F) written as
// \xHH; beyond 2000 bytes the line is cut before the character that crosses the limit and ends in
// "...". No line end.
inline std::string diagnostic_line(std::string_view line) {
    constexpr char kHexDigits[] = "0123456789abcdef";
    const bool cut = line.size() > kMaxDiagnosticBytes;
    if (cut) {
        std::size_t end = kMaxDiagnosticBytes;
        while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xc0) == 0x80)
            --end;
        line = line.substr(0, end);
    }
    std::string out(kDiagnosticPrefix);
    out.reserve(kDiagnosticPrefix.size() + line.size() + 8);
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0xf];
        } else {
            out += c;
        }
    }
    if (cut)
        out += "...";
    return out;
}

} // namespace tv::platform
