// Diagnostics lines as they reach standard error.
#include "platform/linux/stderr_diagnostics.h"

#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using tv::platform::linux_desktop::StderrDiagnostics;

// What one report writes to descriptor 2, caught in a file.
std::string written_by(std::string_view line) {
    // Points descriptor 2 at a file with dup2 for the one report, then restores the saved copy
    // before reading the file back.
    tv::test::ScratchDir dir;
    const std::string path = (dir / "stderr").string();
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int saved = dup(STDERR_FILENO);
    dup2(file, STDERR_FILENO);
    StderrDiagnostics().report(line);
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(file);
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

TEST(StderrDiagnostics, OneLineWithTheProgramsName) {
    // 1 + 1998 bytes, then two three-byte UTF-8 characters: 2005 bytes. The expected cut keeps the
    // first 1999 bytes, ending just before the first multi-byte character, then appends "...".
    const std::string long_line = "a" + std::string(1998, 'b') + "中文";
    const struct {
        const char *name;
        std::string line;
        std::string written;
    } cases[] = {
        {"plain", "directory read of http://h/d.htm failed: Timeout",
         "tvportal: directory read of http://h/d.htm failed: Timeout\n"},
        {"control characters cannot start a line", "value\ntvportal: forged\x1b[2J\x7f",
         "tvportal: value\\x0atvportal: forged\\x1b[2J\\x7f\n"},
        {"long line cut at a character boundary", long_line, "tvportal: " + long_line.substr(0, 1999) + "...\n"},
        {"empty", "", "tvportal: \n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(written_by(c.line), c.written) << c.name;
}

} // namespace
