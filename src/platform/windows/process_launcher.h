#pragma once
// Starts the tools by their full path in Windows's own folders with CreateProcessW, through the
// shell when a tool needs elevation, and opens the Control Panel.
#include "platform/desktop.h"
#include "platform/diagnostics.h"
#include "platform/windows/debug_diagnostics.h"

#include <filesystem>
#include <vector>

namespace tv::platform::windows_desktop {

// Where the tools are: the system folder (System32), then the Windows folder.
std::vector<std::filesystem::path> system_tool_folders();

class CreateProcessLauncher : public ProgramLauncher {
public:
    // A program that cannot be started is reported there, with the reason. Tools are looked for in
    // `tool_folders` only.
    explicit CreateProcessLauncher(Diagnostics &diagnostics = debug_output(),
                                   std::vector<std::filesystem::path> tool_folders = system_tool_folders())
        : diagnostics_(diagnostics), tool_folders_(std::move(tool_folders)) {}

    // The command line's first word names the program: a bare name is looked for (".exe" added) in
    // the tool folders only, never in the current folder, the program's own or the PATH, so a
    // file of that name planted elsewhere does not run; a full path is taken as it is. The process
    // is created from that path with the rest of the command line (the caller's environment, no
    // inherited handles); a tool that needs elevation (msconfig) is run through the shell, which
    // asks the user. When the tool cannot be started and has stand-ins (tool_stand_ins.h), they
    // are tried in order. Waits at most 1000 ms for a started program to be ready for input, never
    // for it to end. False, with one diagnostics line naming what was tried, when nothing started.
    bool run(std::string_view command_line) override;
    // Opens the Control Panel by its shell path, with the shell's default verb.
    void open_settings() override;

private:
    std::string start(std::wstring_view command_line) const;

    Diagnostics &diagnostics_;
    std::vector<std::filesystem::path> tool_folders_;
};

} // namespace tv::platform::windows_desktop
