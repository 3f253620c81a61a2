// The clock and the diagnostics reporter on Windows.
#include "platform/windows/debug_diagnostics.h"
#include "platform/windows/local_clock.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <ctime>

namespace {

using tv::platform::windows_desktop::DebugDiagnostics;
using tv::platform::windows_desktop::LocalClock;

// Every second from before to after is tried, because the clock's reading may land on either side
// of a second boundary.
TEST(LocalClock, ReadsTheLocalTimeOfTheCRunTime) {
    LocalClock clock;
    // Two readings of the C run-time's local time around the clock's: the clock's equals one of them.
    const std::time_t before = std::time(nullptr);
    const tv::DateTime now = clock.now();
    const std::time_t after = std::time(nullptr);
    bool matched = false;
    for (std::time_t t = before; t <= after; ++t) {
        // tm_year counts from 1900 and tm_mon from 0, hence the adjustments.
        const std::tm parts = *std::localtime(&t);
        matched = matched || now == tv::DateTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                                                 parts.tm_hour,        parts.tm_min,     parts.tm_sec};
    }
    EXPECT_TRUE(matched) << now.year << "-" << now.month << "-" << now.day << " " << now.hour << ":" << now.minute
                         << ":" << now.second;
}

TEST(LocalClock, UptimeCountsMilliseconds) {
    LocalClock clock;
    const std::uint32_t first = clock.uptime_ms();
    Sleep(200);
    const std::uint32_t waited = clock.uptime_ms() - first; // unsigned: right across the wrap too
    // The lower bound leaves room for a coarse timer; the upper bound catches readings that are
    // not milliseconds at all.
    EXPECT_GE(waited, 150u);
    EXPECT_LT(waited, 10'000u);
}

// Standard error replaced by a pipe for the length of a test.
class PipedStandardError {
public:
    // Swaps the process's standard-error handle for the write end of a 64 KiB pipe that child
    // processes do not inherit. Output is read only in written(), so a test must write less than
    // the pipe holds, or the write blocks.
    PipedStandardError() : saved_(GetStdHandle(STD_ERROR_HANDLE)) {
        SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
        CreatePipe(&read_, &write_, &attributes, 1 << 16);
        SetStdHandle(STD_ERROR_HANDLE, write_);
    }
    ~PipedStandardError() {
        SetStdHandle(STD_ERROR_HANDLE, saved_);
        CloseHandle(read_);
        if (write_ != nullptr)
            CloseHandle(write_);
    }
    PipedStandardError(const PipedStandardError &) = delete;
    PipedStandardError &operator=(const PipedStandardError &) = delete;
    // Restores standard error and closes the write end before reading, so ReadFile reports the end
    // of data instead of blocking. write_ is set to null so the destructor does not close it a
    // second time.
    std::string written() {
        SetStdHandle(STD_ERROR_HANDLE, saved_);
        CloseHandle(write_);
        write_ = nullptr;
        std::string text;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(read_, buffer, sizeof buffer, &got, nullptr) && got > 0)
            text.append(buffer, got);
        return text;
    }

private:
    HANDLE saved_;
    HANDLE read_ = nullptr;
    HANDLE write_ = nullptr;
};

TEST(DebugDiagnostics, WritesOneEscapedLineToAnAttachedStandardError) {
    PipedStandardError pipe;
    DebugDiagnostics diagnostics;
    diagnostics.report("cannot open the link http://a/\nforged: 中");
    // The newline comes out as \x0a, while the UTF-8 character passes through unchanged.
    EXPECT_EQ(pipe.written(), "tvportal: cannot open the link http://a/\\x0aforged: 中\n");
}

} // namespace
