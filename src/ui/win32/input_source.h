#pragma once
// What the input message being dispatched came from: a window opened or a popup shown while it is
// handled was asked for by the user's keys or pointer, or by the program itself (None).
#include <windows.h>

namespace tv::ui::win32 {

enum class InputSource { None, Keys, Pointer };

constexpr InputSource input_source_of(UINT message) {
    if (message >= WM_KEYFIRST && message <= WM_KEYLAST)
        return InputSource::Keys;
    if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
        (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK))
        return InputSource::Pointer;
    return InputSource::None;
}

// Holds the source of the message being dispatched for as long as it is handled; a message
// dispatched inside another's handling (a nested pass) has its own, and the outer one's comes back.
class InputScope {
public:
    InputScope(InputSource &current, UINT message) : current_(current), outer_(current) {
        current_ = input_source_of(message);
    }
    ~InputScope() { current_ = outer_; }
    InputScope(const InputScope &) = delete;
    InputScope &operator=(const InputScope &) = delete;

private:
    InputSource &current_;
    InputSource outer_;
};

} // namespace tv::ui::win32
