/*
 * Runs work beside a message loop of its own on the GUI thread. The loop sleeps on an event that
 * the finishing callback sets, and between wakes it drains messages until the done flag is seen.
 * Input that is not picked for immediate handling is parked in `held`.
 */
#include "ui/win32/alive_wait.h"

#include "ui/worker_wait.h"

namespace tv::ui::win32 {
namespace {

struct EventHandle {
    // Manual reset, initially unset: once set it stays signalled, so each later wait returns at
    // once until the loop sees `done`.
    HANDLE handle = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~EventHandle() {
        if (handle)
            CloseHandle(handle);
    }
};

} // namespace

void wait_alive(const std::function<void()> &work, const std::function<bool(const MSG &)> &handled_at_once,
                HeldInput &held) {
    EventHandle done_event;
    // Without an event the loop could not wake on completion, so the work runs in place on this
    // thread.
    if (done_event.handle == nullptr) {
        work();
        return;
    }
    run_beside_loop(
        work, [&done_event] { SetEvent(done_event.handle); },
        [&](const std::atomic<bool> &done) {
            bool quit = false;
            WPARAM quit_code = 0;
            while (!done.load(std::memory_order_acquire)) {
                // Sleeps until the work is done or a message arrives.
                MsgWaitForMultipleObjectsEx(1, &done_event.handle, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
                MSG msg;
                // `done` is checked before each message, so messages that remain after the work
                // ends are left for the regular loop.
                while (!done.load(std::memory_order_acquire) && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                    // WM_QUIT is not dispatched; only its code is remembered, and a later quit
                    // overwrites an earlier one.
                    if (msg.message == WM_QUIT) {
                        quit = true;
                        quit_code = msg.wParam;
                        continue;
                    }
                    if (is_input(msg.message) && !handled_at_once(msg)) {
                        held.hold(msg);
                        continue;
                    }
                    TranslateMessage(&msg);
                    DispatchMessageW(&msg);
                }
            }
            // A quit that came during the wait is for the loop that runs next.
            if (quit)
                PostQuitMessage(static_cast<int>(quit_code));
        });
}

} // namespace tv::ui::win32
