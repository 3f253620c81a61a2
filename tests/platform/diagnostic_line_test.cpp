// The line a diagnostics reporter writes, the same on every platform.
#include "platform/diagnostic_line.h"

#include <gtest/gtest.h>

namespace {

using tv::platform::diagnostic_line;

TEST(DiagnosticLine, EscapesControlCharactersAndKeepsTheRest) {
    const struct {
        std::string_view line, written;
    } cases[] = {
        {"plain", "tvportal: plain"},
        {"a\nforged line", R"(tvportal: a\x0aforged line)"},
        {"cr\r tab\t del\x7f esc\x1b", R"(tvportal: cr\x0d tab\x09 del\x7f esc\x1b)"},
        {std::string_view("nul\0end", 7), R"(tvportal: nul\x00end)"},
        {"中文 and \xff bytes", "tvportal: 中文 and \xff bytes"},
        {"", "tvportal: "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(diagnostic_line(c.line), c.written);
}

TEST(DiagnosticLine, ALongLineIsCutAtACharacterBoundary) {
    EXPECT_EQ(diagnostic_line(std::string(2000, 'a')), "tvportal: " + std::string(2000, 'a'));
    EXPECT_EQ(diagnostic_line(std::string(2001, 'a')), "tvportal: " + std::string(2000, 'a') + "...");
    // "中" is three bytes; the one that would cross the 2000th byte is left out whole.
    std::string line(1999, 'a');
    line += "中中";
    EXPECT_EQ(diagnostic_line(line), "tvportal: " + std::string(1999, 'a') + "...");
}

} // namespace
