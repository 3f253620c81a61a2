#pragma once
// The shell's ShellExecuteExW for an item: an address, a file or a shell folder path.
#include <string>
#include <string_view>

namespace tv::platform::windows_desktop {

// Opens the UTF-8 item with the verb (nullptr: the item's default verb), no parameters, no
// working directory, in a normal window, without the shell's error dialogs. Empty when the shell
// took the item; otherwise why not. COM is set up for the call where the thread has none.
std::string shell_open(const wchar_t *verb, std::string_view utf8_item);

} // namespace tv::platform::windows_desktop
