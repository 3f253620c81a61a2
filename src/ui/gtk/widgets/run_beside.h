#pragma once
// Work that needs neither the GUI thread nor GTK, run on a thread of its own while the GUI thread
// goes on; its result is taken from the future, which waits for it.
#include <future>
#include <system_error>
#include <type_traits>
#include <utility>

namespace tv::ui::gtk {

// Starts `work` on a new thread. When no thread can be had, runs it here and now, so the caller
// gets its result either way.
template <typename Work> std::future<std::invoke_result_t<Work &>> run_beside(Work work) {
    try {
        return std::async(std::launch::async, std::move(work));
    } catch (const std::system_error &) {
        std::promise<std::invoke_result_t<Work &>> done;
        done.set_value(work());
        return done.get_future();
    }
}

} // namespace tv::ui::gtk
