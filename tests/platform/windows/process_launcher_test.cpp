// CreateProcessLauncher with stub programs (stub_tool.cpp) found through the PATH that WINEPATH
// gives the test: what is started, the stand-ins for tools Windows no longer ships, the reports.
#include "platform/fakes/fakes.h"
#include "platform/windows/process_launcher.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using tv::platform::fakes::RecordingDiagnostics;
using tv::platform::windows_desktop::CreateProcessLauncher;

// A record file of its own for the stubs this test starts.
class StubRecord {
public:
    StubRecord() {
        wchar_t folder[MAX_PATH] = {};
        wchar_t file[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, folder);
        GetTempFileNameW(folder, L"stb", 0, file);
        path_ = file;
        SetEnvironmentVariableW(L"TV_STUB_RECORD", path_.c_str());
    }
    ~StubRecord() {
        SetEnvironmentVariableW(L"TV_STUB_RECORD", nullptr);
        DeleteFileW(path_.c_str());
    }
    // The lines recorded so far, after waiting up to 10 s for at least `lines` of them.
    std::string lines(int lines) const {
        std::string text;
        for (int i = 0; i < 100; ++i) {
            std::ifstream in(std::filesystem::path(path_), std::ios::binary);
            std::stringstream buffer;
            buffer << in.rdbuf();
            text = buffer.str();
            int count = 0;
            for (char c : text)
                count += c == '\n';
            if (count >= lines)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return text;
    }

private:
    std::wstring path_;
};

TEST(CreateProcessLauncher, StartsTheCommandLineFoundOnThePath) {
    StubRecord record;
    RecordingDiagnostics diagnostics;
    CreateProcessLauncher launcher(diagnostics);
    EXPECT_TRUE(launcher.run("tvstub one \"two words\""));
    EXPECT_EQ(record.lines(1), "tvstub one \"two words\"\n");
    EXPECT_TRUE(diagnostics.lines.empty());
}

TEST(CreateProcessLauncher, AToolWindowsNoLongerShipsStartsItsStandIn) {
    StubRecord record;
    RecordingDiagnostics diagnostics;
    CreateProcessLauncher launcher(diagnostics);
    // No sndrec32 on the path (nor in Wine): Sound Recorder's later name, a stub here, starts.
    EXPECT_TRUE(launcher.run("sndrec32"));
    EXPECT_EQ(record.lines(1), "soundrecorder\n");
    EXPECT_TRUE(diagnostics.lines.empty());
}

TEST(CreateProcessLauncher, WhatCannotStartIsReportedAndReturnsFalse) {
    RecordingDiagnostics diagnostics;
    CreateProcessLauncher launcher(diagnostics);
    const struct {
        const char *command_line;
        const char *report;
    } cases[] = {
        {"no-such-tool-here", "cannot start the tool \"no-such-tool-here\": tried no-such-tool-here ("},
        {"winchat", "cannot start the tool \"winchat\": tried winchat ("}, // no stand-in
        {"", "cannot start a tool: the command line is empty"},
        {"  ", "cannot start a tool: the command line is empty"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command_line);
        diagnostics.lines.clear();
        EXPECT_FALSE(launcher.run(c.command_line));
        ASSERT_EQ(diagnostics.lines.size(), 1u);
        EXPECT_TRUE(diagnostics.lines[0].starts_with(c.report)) << diagnostics.lines[0];
    }
}

TEST(CreateProcessLauncher, WaitsForReadinessAtMostAboutASecond) {
    StubRecord record;
    RecordingDiagnostics diagnostics;
    CreateProcessLauncher launcher(diagnostics);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(launcher.run("tvstub-busy"));
    const auto waited = std::chrono::steady_clock::now() - start;
    // The stub is not ready for 5 s; the launcher gives up after 1 s (the bound leaves room for a
    // slow machine, and still tells a wait for readiness from a wait for the stub's end).
    EXPECT_LT(waited, std::chrono::milliseconds(4500));
    EXPECT_EQ(record.lines(1), "tvstub-busy\n");
}

} // namespace
