#include "ui/win32/alive_wait.h"

#include <exception>
#include <system_error>
#include <thread>

namespace tv::ui::win32 {
namespace {

struct EventHandle {
    HANDLE handle = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~EventHandle() {
        if (handle)
            CloseHandle(handle);
    }
};

} // namespace

void wait_alive(const std::function<void()> &work, const std::function<bool(const MSG &)> &handled_at_once,
                HeldInput &held) {
    EventHandle done;
    if (done.handle == nullptr) {
        work();
        return;
    }
    std::exception_ptr error;
    std::jthread worker;
    try {
        worker = std::jthread([&] {
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
            SetEvent(done.handle);
        });
    } catch (const std::system_error &) {
        work();
        return;
    }
    bool quit = false;
    WPARAM quit_code = 0;
    while (WaitForSingleObject(done.handle, 0) != WAIT_OBJECT_0) {
        // Sleeps until the work is done or a message arrives.
        MsgWaitForMultipleObjectsEx(1, &done.handle, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        MSG msg;
        while (WaitForSingleObject(done.handle, 0) != WAIT_OBJECT_0 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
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
    worker.join();
    if (quit)
        PostQuitMessage(static_cast<int>(quit_code));
    if (error)
        std::rethrow_exception(error);
}

} // namespace tv::ui::win32
