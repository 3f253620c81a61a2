#pragma once
// Texts at the edge of the Win32 toolkit: captions and typed text are GBK in the model and UTF-16
// on screen, converted through code page 936 (invalid bytes become U+FFFD); definitions are UTF-8.
#include <string>
#include <string_view>

namespace tv::ui::win32 {

std::wstring wide_from_gbk(std::string_view gbk);
std::wstring wide_from_utf8(std::string_view utf8);
std::string gbk_from_wide(std::wstring_view wide);
// Unpaired surrogates become U+FFFD.
std::string utf8_from_wide(std::wstring_view wide);

} // namespace tv::ui::win32
