// The escaping and cutting of a diagnostics line.
#include "platform/diagnostic_line.h"

#include <gtest/gtest.h>

namespace {

using tv::platform::escaped_diagnostic;

std::string repeated(std::string_view unit, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

TEST(DiagnosticLine, EscapesWhatCouldForgeOrHideALine) {
    const struct {
        const char *name;
        std::string line;
        std::string escaped;
    } cases[] = {
        {"plain text stays", "directory read of http://h/d.htm failed", "directory read of http://h/d.htm failed"},
        {"UTF-8 text stays", "中文 ü €", "中文 ü €"},
        {"C0 controls and DEL", "a\nb\rc\td\x1b[2Je\x7f", R"(a\x0ab\x0dc\x09d\x1b[2Je\x7f)"},
        {"a NUL byte", std::string("a\0b", 3), R"(a\x00b)"},
        {"C1 controls byte by byte",
         "x\xc2\x85y\xc2\x9b"
         "31mz\xc2\x80",
         R"(x\xc2\x85y\xc2\x9b31mz\xc2\x80)"},
        {"U+00A0 is no control", "\xc2\xa0", "\xc2\xa0"},
        {"a backslash cannot fake an escape", R"(\x1b and \)", R"(\\x1b and \\)"},
        {"stray continuation and invalid bytes", "\x80z\xff\xfe", R"(\x80z\xff\xfe)"},
        {"overlong forms", "\xc0\xaf\xe0\x80\xaf", R"(\xc0\xaf\xe0\x80\xaf)"},
        {"a surrogate", "\xed\xa0\x80", R"(\xed\xa0\x80)"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", R"(\xf4\x90\x80\x80)"},
        {"the largest code point stays", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
        {"a sequence cut short, then ASCII", "\xe4\xb8z", R"(\xe4\xb8z)"},
        {"a sequence cut short at the end", "ok\xe4\xb8", R"(ok\xe4\xb8)"},
        {"GBK bytes", "\xd6\xd0\xce\xc4", R"(\xd6\xd0\xce\xc4)"},
        {"empty", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(escaped_diagnostic(c.line), c.escaped) << c.name;
}

TEST(DiagnosticLine, CutsTheEscapedTextBetweenWholeUnits) {
    const struct {
        const char *name;
        std::string line;
        std::size_t max_bytes;
        std::string escaped;
    } cases[] = {
        {"exactly the limit", "abcdefghij", 10, "abcdefghij"},
        {"one byte over", "abcdefghijk", 10, "abcdefghij..."},
        {"an escape that fills the limit", "abcdef\x1b", 10, "abcdef\\x1b"},
        {"an escape is never split", "abcdefgh\x1bz", 10, "abcdefgh..."},
        {"a character is never split", "abcdefgh中", 10, "abcdefgh..."},
        {"an escaped backslash is never split", "abcdefghi\\", 10, "abcdefghi..."},
        {"C1 escapes count as written", "ab\xc2\x85", 9, "ab..."},
        // The documented limit: 1000 escapes take 4000 bytes; 500 of them fill 2000.
        {"at the default limit", repeated("\x1b", 1000), tv::platform::kMaxDiagnosticBytes,
         repeated(R"(\x1b)", 500) + "..."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(escaped_diagnostic(c.line, c.max_bytes), c.escaped) << c.name;
}

} // namespace
