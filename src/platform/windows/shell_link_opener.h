#pragma once
// Opens an address with the shell's "open" verb (ShellExecuteW), which hands it to the program
// registered for its scheme. The link filter of the directory's links stands before it.
#include "platform/desktop.h"
#include "platform/diagnostics.h"
#include "platform/windows/debug_diagnostics.h"

namespace tv::platform::windows_desktop {

class ShellLinkOpener : public LinkOpener {
public:
    // An address the shell cannot open is reported there, with the reason.
    explicit ShellLinkOpener(Diagnostics &diagnostics = debug_output()) : diagnostics_(diagnostics) {}

    // No dialog of the shell's own (SEE_MASK_FLAG_NO_UI), no result. The empty address does nothing.
    void open(const std::string &utf8_address) override;

private:
    Diagnostics &diagnostics_;
};

} // namespace tv::platform::windows_desktop
