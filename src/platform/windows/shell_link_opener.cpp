#include "platform/windows/shell_link_opener.h"

#include "platform/windows/shell_open.h"

namespace tv::platform::windows_desktop {

void ShellLinkOpener::open(const std::string &utf8_address) {
    if (utf8_address.empty())
        return;
    try {
        if (const std::string failure = shell_open(L"open", utf8_address); !failure.empty())
            diagnostics_.report("cannot open the link " + utf8_address + ": " + failure);
    } catch (...) {
        // No memory for the address or the line: nothing is opened or reported.
    }
}

} // namespace tv::platform::windows_desktop
