#pragma once
// The shell's ShellExecuteExW for an item: an address, a file or a shell folder path.
#include <string>
#include <string_view>

namespace tv::platform::windows_desktop {

// Opens the UTF-8 item with the verb (nullptr: the item's default verb), no parameters, no
// working directory, in a normal window, without the shell's error dialogs. Empty when the shell
// took the item; otherwise why not. COM is set up for the call where the thread has none.
std::string shell_open(const wchar_t *verb, std::string_view utf8_item);

// Runs a program by its full path with the shell's default verb, so that Windows asks the user
// for consent when the program needs elevation; the same window and COM as shell_open, the shell's
// error dialogs left on (the consent prompt is one). Empty when it started; otherwise why not.
std::string shell_run(const std::wstring &program, const std::wstring &parameters);

} // namespace tv::platform::windows_desktop
