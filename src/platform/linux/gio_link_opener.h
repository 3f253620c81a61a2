#pragma once
// Opens an address with the desktop's default handler for its scheme, through GIO.
#include "platform/desktop.h"
#include "platform/diagnostics.h"
#include "platform/linux/stderr_diagnostics.h"

namespace tv::platform::linux_desktop {

class GioLinkOpener : public LinkOpener {
public:
    // An address the desktop cannot open is reported there, with the reason.
    explicit GioLinkOpener(Diagnostics &diagnostics = standard_error()) : diagnostics_(diagnostics) {}

    // No dialog, no result: a missing handler or a failed start does nothing visible.
    // The empty address does nothing.
    void open(const std::string &utf8_address) override;

private:
    Diagnostics &diagnostics_;
};

} // namespace tv::platform::linux_desktop
