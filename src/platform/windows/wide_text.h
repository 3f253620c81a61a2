#pragma once
// UTF-8 and the UTF-16 of Windows's wide-character interfaces.
#include <string>
#include <string_view>

namespace tv::platform::windows_desktop {

// Invalid UTF-8 becomes U+FFFD.
std::wstring wide_from_utf8(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string utf8_from_wide(std::wstring_view wide);

// The system's message for an error code (GetLastError's), in UTF-8 without a line end;
// "error N" when the system has none. `module` names the DLL whose messages hold it (wininet.dll
// for WinINet's codes), or nullptr for the system's.
std::string system_message(unsigned long code, const wchar_t *module = nullptr);

} // namespace tv::platform::windows_desktop
