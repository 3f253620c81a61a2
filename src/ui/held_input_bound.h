#pragma once
// How much input a toolkit holds while a directory read runs (Ui::wait_for), and the one
// diagnostics line for what it had to drop. Both toolkits keep the same bound and say the same.
#include <cstddef>
#include <string>

namespace tv::ui {

// Past this many held input events, new presses are dropped together with their releases; the
// release of a kept press is always kept.
inline constexpr std::size_t kHeldInputBound = 10'000;

// The line for the input events one wait dropped (presses and their releases).
inline std::string dropped_input_line(std::size_t dropped, std::size_t bound = kHeldInputBound) {
    return std::to_string(dropped) + " input events made during a directory read were dropped (at most " +
           std::to_string(bound) + " are kept; presses went with their releases)";
}

} // namespace tv::ui
