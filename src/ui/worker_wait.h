#pragma once
// The thread part of the wait that keeps the windows alive while a download runs (Ui::wait_for),
// the same for every toolkit: the work runs on a thread of its own while the GUI thread serves
// its windows; the toolkit's loop is `serve`.
#include <atomic>
#include <functional>

namespace tv::ui {

// Runs `work` on a thread of its own and `serve(done)` on this one; `serve` returns once `done`
// is true. When the work ends (or throws), `done` becomes true and `wake` is called from the
// work's thread, to wake a loop asleep in `serve`. The work's exception is rethrown here, after
// the thread has been joined. When no thread can be started, the work runs on this thread, as if
// it were blocked in it, and `serve` is not called.
void run_beside_loop(const std::function<void()> &work, const std::function<void()> &wake,
                     const std::function<void(const std::atomic<bool> &done)> &serve);

} // namespace tv::ui
