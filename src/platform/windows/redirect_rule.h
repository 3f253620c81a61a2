#pragma once
// Where a request may go: the schemes of the first address and of every redirect.
#include <string>
#include <string_view>

namespace tv::platform::windows_desktop {

// Whether an address is an http or https address (the scheme in any case).
bool is_web_address(std::string_view address);

// Why a redirect from `from` to the absolute address `to` is not followed, or empty when it is:
// only http and https are followed, and an https address only to https.
std::string redirect_refusal(std::string_view from, std::string_view to);

} // namespace tv::platform::windows_desktop
