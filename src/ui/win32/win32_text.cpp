/*
 * Converts text between UTF-16 and GBK (code page 936) or UTF-8 with the system's
 * MultiByteToWideChar and WideCharToMultiByte; each public function only picks the code page for a
 * shared helper.
 */
#include "ui/win32/win32_text.h"

#include <windows.h>

namespace tv::ui::win32 {
namespace {

constexpr UINT kGbk = 936;

std::wstring to_wide(UINT code_page, std::string_view bytes) {
    if (bytes.empty())
        return {};
    const int size = static_cast<int>(bytes.size());
    // The first call, with no output buffer, returns the length needed; the second fills the
    // string. Empty input returns early because a zero length makes these calls fail.
    const int n = MultiByteToWideChar(code_page, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(code_page, 0, bytes.data(), size, wide.data(), n);
    return wide;
}

std::string from_wide(UINT code_page, std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    // Same two-call pattern; if measuring fails, n is 0 and the result is empty.
    const int n = WideCharToMultiByte(code_page, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(code_page, 0, wide.data(), size, bytes.data(), n, nullptr, nullptr);
    return bytes;
}

} // namespace

std::wstring wide_from_gbk(std::string_view gbk) {
    return to_wide(kGbk, gbk);
}

std::wstring wide_from_utf8(std::string_view utf8) {
    return to_wide(CP_UTF8, utf8);
}

std::string gbk_from_wide(std::wstring_view wide) {
    return from_wide(kGbk, wide);
}

std::string utf8_from_wide(std::wstring_view wide) {
    return from_wide(CP_UTF8, wide);
}

} // namespace tv::ui::win32
