#pragma once
// The text of one diagnostics line as it may reach a terminal or a journal, whatever bytes it was
// given. Plain C++: shared by every platform's diagnostics writer.
#include <cstddef>
#include <string>
#include <string_view>

namespace tv::platform {

// What every diagnostics line starts with, on every platform.
inline constexpr std::string_view kDiagnosticPrefix = "tvportal: ";

// The most bytes of escaped text a line keeps; a longer one is cut and ends in kCutMark.
inline constexpr std::size_t kMaxDiagnosticBytes = 2000;
inline constexpr std::string_view kCutMark = "...";

// `line` with every byte that could forge, hide or garble output written as \xHH (two lower-case
// hex digits): C0 controls and DEL, C1 controls (U+0080..U+009F, whose UTF-8 bytes are escaped
// one by one), and each byte that is not part of valid UTF-8 (overlong forms, surrogates, code
// points past U+10FFFF, stray or missing continuation bytes). A backslash becomes \\ so that an
// escape cannot be faked. Everything else, including every other UTF-8 character, is kept.
// When the escaped text is longer than max_bytes, it is cut at the last escape or character that
// fits whole and kCutMark is appended (so the result holds at most max_bytes + 3 bytes).
std::string escaped_diagnostic(std::string_view line, std::size_t max_bytes = kMaxDiagnosticBytes);

} // namespace tv::platform
