// When a timer on the second ticks next, from the wall clock.
#include "ui/gtk/widgets/control_timer.h"

#include <gtest/gtest.h>

namespace {

using tv::ui::gtk::ms_to_tick_on_the_second;

constexpr std::int64_t kSecond = 1'000'000;
constexpr std::int64_t kMs = 1'000;
constexpr std::int64_t kBoundary = 1'765'000'000 * kSecond; // some whole second

TEST(TickOnTheSecond, AimsJustAfterTheNextBoundary) {
    const struct {
        const char *name;
        std::int64_t now_us;
        int period_ms;
        int expected_ms;
    } cases[] = {
        {"on time, 10 ms after the boundary", kBoundary + 10 * kMs + 300, 1000, 1000},
        {"late by 600 ms: the next boundary still", kBoundary + 610 * kMs, 1000, 400},
        {"late by 990 ms", kBoundary + 999 * kMs, 1000, 11},
        {"early, 5 ms after the boundary: that boundary's tick", kBoundary + 5 * kMs, 1000, 5},
        {"early, before the boundary: its tick", kBoundary - 2 * kMs, 1000, 12},
        {"exactly on the aim", kBoundary + 10 * kMs, 1000, 1000},
        {"two seconds", kBoundary + 10 * kMs + 300, 2000, 2000},
        {"before the epoch", -3 * kSecond + 500 * kMs, 1000, 510},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ms_to_tick_on_the_second(c.now_us, c.period_ms), c.expected_ms) << c.name;
}

TEST(TickOnTheSecond, NeverDriftsOverAnHour) {
    // Each tick is dispatched 1 ms after it was due, as GLib does on a quiet loop: every one
    // still lands just after its own second, and none is skipped.
    std::int64_t now = kBoundary + 10 * kMs + 1 * kMs;
    for (int tick = 1; tick <= 3600; ++tick) {
        now += ms_to_tick_on_the_second(now, 1000) * kMs + 1 * kMs;
        ASSERT_EQ(now, kBoundary + tick * kSecond + 11 * kMs) << "tick " << tick;
    }
}

} // namespace
