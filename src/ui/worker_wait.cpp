/*
 * Runs blocking work on a std::jthread while this thread serves the UI. The worker sets failure
 * before storing done with release and calls wake last, so once serve sees done any exception is
 * there; the thread is joined before the exception is rethrown.
 */
#include "ui/worker_wait.h"

#include <exception>
#include <system_error>
#include <thread>

namespace tv::ui {

void run_beside_loop(const std::function<void()> &work, const std::function<void()> &wake,
                     const std::function<void(const std::atomic<bool> &done)> &serve) {
    std::atomic<bool> done = false;
    std::exception_ptr failure;
    std::jthread worker;
    try {
        worker = std::jthread([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            done.store(true, std::memory_order_release);
            wake();
        });
    } catch (const std::system_error &) {
        work(); // no thread to spare: the thread blocks, as it would without this wait
        return;
    }
    serve(done);
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace tv::ui
