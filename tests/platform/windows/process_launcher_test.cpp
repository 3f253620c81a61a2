// CreateProcessLauncher with stub programs (stub_tool.cpp) in the folder TV_STUB_TOOLS names, given
// to the launcher as the tools' folder: what is started and from where (never the current folder),
// the stand-ins for tools Windows no longer ships, the reports.
#include "platform/fakes/fakes.h"
#include "platform/windows/process_launcher.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// The stubs' folder, as the tools' folder of the launchers below.
std::filesystem::path stub_tools() {
    wchar_t folder[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableW(L"TV_STUB_TOOLS", folder, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::filesystem::path(folder) : std::filesystem::path();
}

std::string utf8(const std::wstring &text) {
    std::string out(text.size() * 3, '\0');
    out.resize(
        static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                                     out.data(), static_cast<int>(out.size()), nullptr, nullptr)));
    return out;
}

// The command line a stub in the tools' folder records: its full path, quoted, then the rest.
std::string started(const wchar_t *program, const std::string &rest = {}) {
    return "\"" + utf8((stub_tools() / program).wstring()) + "\"" + (rest.empty() ? "" : " " + rest) + "\n";
}

// A folder of its own made the current folder for the test's life, holding a copy of the stub
// under a tool's name: a program planted beside what the user runs (the portable zip in Downloads).
class PlantedFolder {
public:
    explicit PlantedFolder(const wchar_t *name) {
        path_ =
            std::filesystem::temp_directory_path() / (L"tvportal-planted-" + std::to_wstring(GetCurrentProcessId()));
        std::filesystem::create_directories(path_);
        std::filesystem::copy_file(stub_tools() / L"tvstub.exe", path_ / name,
                                   std::filesystem::copy_options::overwrite_existing);
        before_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~PlantedFolder() {
        std::filesystem::current_path(before_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path &path() const { return path_; }

private:
    std::filesystem::path path_, before_;
};

TEST(CreateProcessLauncher, StartsTheToolByItsPathInTheToolsFolder) {
    ASSERT_FALSE(stub_tools().empty()) << "TV_STUB_TOOLS names no folder";
    StubRecord record;
    RecordingDiagnostics diagnostics;
    CreateProcessLauncher launcher(diagnostics, {stub_tools()});
    EXPECT_TRUE(launcher.run("tvstub one \"two words\""));
    EXPECT_EQ(record.lines(1), started(L"tvstub.exe", "one \"two words\""));
    EXPECT_TRUE(diagnostics.lines.empty());
}

TEST(CreateProcessLauncher, AProgramOfTheToolsNamePlantedInTheCurrentFolderDoesNotRun) {
    ASSERT_FALSE(stub_tools().empty()) << "TV_STUB_TOOLS names no folder";
    StubRecord record;
    RecordingDiagnostics diagnostics;
    // tvstub.exe is in the tools' folder too: that one runs. calc.exe is only in the current folder.
    const PlantedFolder planted_stub(L"tvstub.exe");
    std::filesystem::copy_file(stub_tools() / L"tvstub.exe", planted_stub.path() / L"calc.exe");
    CreateProcessLauncher launcher(diagnostics, {stub_tools()});
    // calc first: had it started, its line would come before tvstub's.
    EXPECT_FALSE(launcher.run("calc"));
    EXPECT_TRUE(launcher.run("tvstub"));
    EXPECT_EQ(record.lines(1), started(L"tvstub.exe"));
    ASSERT_EQ(diagnostics.lines.size(), 1u);
    EXPECT_EQ(diagnostics.lines[0], "cannot start the tool \"calc\": tried calc (not in the system folders)");
}

TEST(CreateProcessLauncher, AToolWindowsNoLongerShipsStartsItsStandIn) {
    StubRecord record;
    RecordingDiagnostics diagnostics;
    CreateProcessLauncher launcher(diagnostics, {stub_tools()});
    // No sndrec32 in the tools' folder: Sound Recorder's later name, a stub here, starts.
    EXPECT_TRUE(launcher.run("sndrec32"));
    EXPECT_EQ(record.lines(1), started(L"soundrecorder.exe"));
    EXPECT_TRUE(diagnostics.lines.empty());
}

TEST(CreateProcessLauncher, LooksInTheSystemFolderThenTheWindowsFolder) {
    const std::vector<std::filesystem::path> folders = tv::platform::windows_desktop::system_tool_folders();
    ASSERT_EQ(folders.size(), 2u);
    wchar_t system[MAX_PATH] = {}, windows[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    GetWindowsDirectoryW(windows, MAX_PATH);
    EXPECT_EQ(folders[0], std::filesystem::path(system));
    EXPECT_EQ(folders[1], std::filesystem::path(windows));
}

TEST(CreateProcessLauncher, WhatCannotStartIsReportedAndReturnsFalse) {
    RecordingDiagnostics diagnostics;
    CreateProcessLauncher launcher(diagnostics, {stub_tools()});
    const struct {
        const char *command_line;
        const char *report;
    } cases[] = {
        {"no-such-tool-here", "cannot start the tool \"no-such-tool-here\": tried no-such-tool-here ("},
        {"winchat", "cannot start the tool \"winchat\": tried winchat ("}, // no stand-in
        {"tools\\tvstub", "cannot start the tool \"tools\\tvstub\": tried tools\\tvstub (not a full path)"},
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
    CreateProcessLauncher launcher(diagnostics, {stub_tools()});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(launcher.run("tvstub-busy"));
    const auto waited = std::chrono::steady_clock::now() - start;
    // The stub is not ready for 5 s; the launcher gives up after 1 s (the bound leaves room for a
    // slow machine, and still tells a wait for readiness from a wait for the stub's end).
    EXPECT_LT(waited, std::chrono::milliseconds(4500));
    EXPECT_EQ(record.lines(1), started(L"tvstub-busy.exe"));
}

} // namespace
