#include "ui/win32/browser_keys.h"

#include <array>

namespace tv::ui::win32 {
namespace {

enum class Held : unsigned char { No, Yes, Either };

struct CommandKey {
    WPARAM key;
    Held ctrl, shift, alt;
};

constexpr Held N = Held::No, Y = Held::Yes, E = Held::Either;

constexpr std::array kCommandKeys = {
    CommandKey{'P', Y, E, N},                // print
    CommandKey{'F', Y, E, N},                // find
    CommandKey{'G', Y, E, N},                // find the next
    CommandKey{VK_F3, E, E, N},              // find the next
    CommandKey{VK_F5, E, E, N},              // reload
    CommandKey{'R', Y, E, N},                // reload
    CommandKey{'N', Y, E, N},                // a new window
    CommandKey{'O', Y, N, N},                // open a file
    CommandKey{'S', Y, N, N},                // save the page
    CommandKey{'U', Y, N, N},                // the page's source
    CommandKey{'E', Y, N, N},                // search
    CommandKey{'L', Y, N, N},                // open an address
    CommandKey{VK_OEM_PLUS, Y, E, N},        // zoom in
    CommandKey{VK_ADD, Y, E, N},             // zoom in
    CommandKey{VK_OEM_MINUS, Y, E, N},       // zoom out
    CommandKey{VK_SUBTRACT, Y, E, N},        // zoom out
    CommandKey{'0', Y, N, N},                // zoom to 100 %
    CommandKey{VK_NUMPAD0, Y, N, N},         // zoom to 100 %
    CommandKey{VK_LEFT, N, N, Y},            // back
    CommandKey{VK_RIGHT, N, N, Y},           // forward
    CommandKey{VK_HOME, N, N, Y},            // the home page
    CommandKey{VK_F7, N, N, N},              // caret browsing
    CommandKey{VK_F12, E, E, N},             // developer tools
    CommandKey{'I', Y, Y, N},                // developer tools
    CommandKey{'J', Y, Y, N},                // developer tools
    CommandKey{VK_BROWSER_BACK, E, E, E},    // the keyboard's browser keys
    CommandKey{VK_BROWSER_FORWARD, E, E, E}, //
    CommandKey{VK_BROWSER_REFRESH, E, E, E}, //
    CommandKey{VK_BROWSER_STOP, E, E, E},    //
    CommandKey{VK_BROWSER_SEARCH, E, E, E},  //
    CommandKey{VK_BROWSER_FAVORITES, E, E, E},
    CommandKey{VK_BROWSER_HOME, E, E, E},
};

constexpr bool matches(Held wanted, bool held) {
    return wanted == Held::Either || (wanted == Held::Yes) == held;
}

} // namespace

bool is_browser_command(const KeyPress &key) {
    if (key.message != WM_KEYDOWN && key.message != WM_SYSKEYDOWN)
        return false;
    for (const CommandKey &command : kCommandKeys)
        if (command.key == key.key && matches(command.ctrl, key.ctrl) && matches(command.shift, key.shift) &&
            matches(command.alt, key.alt))
            return true;
    return false;
}

} // namespace tv::ui::win32
