#pragma once
// Starts desktop programs by command line, standing in Linux programs for the Windows tool names.
#include "platform/desktop.h"
#include "platform/diagnostics.h"
#include "platform/linux/stderr_diagnostics.h"

namespace tv::platform::linux_desktop {

class SpawnLauncher : public ProgramLauncher {
public:
    // A program that cannot be started is reported there, with the reason.
    explicit SpawnLauncher(Diagnostics &diagnostics = standard_error()) : diagnostics_(diagnostics) {}

    // The first word names the program: a known tool name ("calc", "CALC.EXE") starts the first of
    // its stand-ins found on PATH, without the remaining words; any other name is searched on PATH
    // and gets the remaining words as arguments. No shell is involved. Returns once the program
    // has been executed (never waits for it to finish); false when nothing could be started.
    bool run(std::string_view command_line) override;
    // Starts the first settings application found on PATH; nothing when none is installed.
    void open_settings() override;

private:
    Diagnostics &diagnostics_;
};

} // namespace tv::platform::linux_desktop
