#include "ui/tick_schedule.h"

#include <algorithm>

namespace tv::ui {
namespace {
constexpr std::int64_t kUsPerMs = 1000;
constexpr std::int64_t kUsPerSecond = 1'000'000;
} // namespace

int ms_to_tick_on_the_second(std::int64_t now_us, int period_ms) {
    const std::int64_t earliest = now_us + (std::max(period_ms, 1000) - 1000 + 1) * kUsPerMs;
    const std::int64_t offset = kTickAfterBoundaryMs * kUsPerMs;
    // The first boundary b with b + offset >= earliest: the ceiling of `shifted` to a whole second
    // (division truncates towards zero, which is the ceiling already for times before the epoch).
    const std::int64_t shifted = earliest - offset;
    std::int64_t boundary = shifted / kUsPerSecond * kUsPerSecond;
    if (boundary < shifted)
        boundary += kUsPerSecond;
    const std::int64_t delay_us = boundary + offset - now_us;
    return static_cast<int>((delay_us + kUsPerMs - 1) / kUsPerMs);
}

} // namespace tv::ui
