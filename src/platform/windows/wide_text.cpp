/*
 * Converts between UTF-8 and UTF-16 with the system's two-pass calls, each first asking for the
 * size and then filling a buffer of exactly that size. It also turns an error code into a one-line
 * UTF-8 message that carries the code.
 */
#include "platform/windows/wide_text.h"

#include <windows.h>

namespace tv::platform::windows_desktop {

std::wstring wide_from_utf8(std::string_view utf8) {
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    // A null buffer makes this call only count the UTF-16 units; zero means failure, and the empty
    // string is returned.
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    if (units <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), units);
    return wide;
}

std::string utf8_from_wide(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

std::string system_message(unsigned long code, const wchar_t *module) {
    wchar_t *text = nullptr;
    // A module that is not loaded gives no handle, and the system's own message table is used
    // instead.
    const HMODULE source = module != nullptr ? GetModuleHandleW(module) : nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                        (source != nullptr ? FORMAT_MESSAGE_FROM_HMODULE : FORMAT_MESSAGE_FROM_SYSTEM);
    const DWORD length = FormatMessageW(flags, source, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::wstring message(text != nullptr ? text : L"", length);
    LocalFree(text);
    // Trims the line end and the final period, so "Access is denied.\r\n" with code 5 becomes
    // "Access is denied (error 5)".
    while (!message.empty() &&
           (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    const std::string number = "error " + std::to_string(code);
    return message.empty() ? number : utf8_from_wide(message) + " (" + number + ")";
}

} // namespace tv::platform::windows_desktop
