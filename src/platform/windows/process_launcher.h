#pragma once
// Starts programs by command line with CreateProcessW, and opens the Control Panel.
#include "platform/desktop.h"
#include "platform/diagnostics.h"
#include "platform/windows/debug_diagnostics.h"

namespace tv::platform::windows_desktop {

class CreateProcessLauncher : public ProgramLauncher {
public:
    // A program that cannot be started is reported there, with the reason.
    explicit CreateProcessLauncher(Diagnostics &diagnostics = debug_output()) : diagnostics_(diagnostics) {}

    // Creates the process from the command line alone (no program path, no working directory, the
    // caller's environment, no inherited handles), so Windows finds a bare name by its own search
    // and adds ".exe". When that fails and the tool has stand-ins (tool_stand_ins.h), they are
    // tried in order. Waits at most 1000 ms for the started program to be ready for input, never
    // for it to end. False when nothing could be started.
    bool run(std::string_view command_line) override;
    // Opens the Control Panel by its shell path, with the shell's default verb.
    void open_settings() override;

private:
    Diagnostics &diagnostics_;
};

} // namespace tv::platform::windows_desktop
