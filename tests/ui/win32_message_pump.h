#pragma once
// Running the Win32 message loop in a test for a while: until a condition holds, or for a span,
// sleeping in between until a message arrives, so that a test neither spins nor misses messages.
#include "ui/win32/win32_ui.h"

#include <chrono>
#include <functional>
#include <windows.h>

namespace tv::test {

// Dispatches the thread's messages until `done` or the limit; true when done.
inline bool pump_until(const std::function<bool()> &done, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

inline void pump_for(std::chrono::milliseconds span) {
    pump_until([] { return false; }, span);
}

// The same through the toolkit's own message passes (its key routing and held input included).
inline void pump_for(ui::Win32Ui &ui, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        ui.pump_messages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

} // namespace tv::test
