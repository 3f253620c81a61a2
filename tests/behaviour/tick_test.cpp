// The one-second ticks: clock and calendar captions, and the scheduled power-off.
#include "app/window_definitions.h"
#include "calendar/panels/clock_panels.h"

#include "../support/portal_fixture.h"

#include <gtest/gtest.h>

namespace tv::calendar {
namespace {

using tv::testing::directory_page;
using tv::testing::Portal;

std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const auto at = text.find("\r\n", from);
        out.push_back(text.substr(from, at - from));
        if (at == std::string::npos)
            return out;
        from = at + 2;
    }
}

struct Ticking : Portal {
    explicit Ticking(DateTime start, bool bar = false) : Portal(app::window_catalogue(), start) {
        if (bar)
            serve(directory_page({{"解除封印", "1"}}));
        ui.load_window(kMainWindow);
    }
    std::string text(std::string_view window, std::string_view control) {
        return utf8_from_gbk(ui.text(window, control));
    }
    // The user picks the day and types the time of the shutdown row.
    void set_row(DateTime date, const std::string &h, const std::string &m, const std::string &s) {
        ui.pick_date(kMainWindow, "日期框1", date);
        ui.type_text(kMainWindow, "编辑框1", h);
        ui.type_text(kMainWindow, "编辑框2", m);
        ui.type_text(kMainWindow, "编辑框3", s);
    }
};

TEST(Tick, CaptionsOfBothWindows) {
    // clang-format off
    const struct {
        DateTime moment; // one second before the tick
        std::string_view window;
        std::vector<std::string> expected; // lines 1 to 7
    } cases[] = {
        {{2016, 1, 28, 9, 5, 2}, kMainWindow,
         {"★★2016年1月28日★★", "", "农历羊年腊月十九", "", "星期四", "", "www.tvportal.example"}},
        {{2016, 1, 28, 9, 5, 2}, kRemoteControl,
         {"★★2016年1月28日★★", "", "农历羊年腊月十九", "", "星期四", "", "······"}},
        {{2016, 2, 14, 23, 59, 59}, kRemoteControl,
         {"★★2016年2月15日★★", "", "农历猴年正月初八", "", "星期一", "", "······"}},
        {{2016, 2, 13, 23, 59, 59}, kMainWindow,
         {"★★2016年2月14日★★", "", "农历猴年正月初七", "", "星期日", "", "情人节"}},
        {{2016, 5, 18, 23, 59, 59}, kMainWindow,
         {"★★2016年5月19日★★", "", "农历猴年四月十三", "", "星期四", "", "明天：网络情人节"}},
    };
    // clang-format on
    for (const auto &c : cases) {
        Ticking p(c.moment, c.window == kRemoteControl);
        p.ui.advance(1000);
        EXPECT_EQ(lines(p.text(c.window, "日期")), c.expected) << c.window;
        p.ui.advance(1000);
        EXPECT_EQ(lines(p.text(c.window, "日期")).size(), 7u); // replaced, never grown
    }
    Ticking p({2016, 1, 28, 9, 5, 2});
    p.ui.advance(1000);
    EXPECT_EQ(p.text(kMainWindow, "time"), "09:05:03");
}

TEST(Tick, PowerOffFiresOnceAtTheSetSecond) {
    Ticking p({2016, 1, 28, 10, 5, 0});
    p.set_row({2016, 1, 28}, "10", "5", "10");
    p.ui.advance(9'000);
    EXPECT_EQ(p.power.requests, 0);
    p.ui.advance(1'000);
    EXPECT_EQ(p.power.requests, 1);
    p.ui.advance(60'000);
    EXPECT_EQ(p.power.requests, 1);
}

TEST(Tick, PowerOffNeverForPastInvalidOrMissedMoments) {
    const struct {
        const char *name;
        DateTime date;
        std::string h, m, s;
        std::int64_t blocked_ms; // the thread is busy across the set second
    } cases[] = {
        {"past", {2016, 1, 28}, "10", "4", "59", 0},
        {"yesterday", {2016, 1, 27}, "10", "5", "5", 0},
        {"hour 24", {2016, 1, 28}, "24", "5", "5", 0},
        {"minute 60", {2016, 1, 28}, "10", "60", "5", 0},
        {"letters", {2016, 1, 28}, "10", "abc", "5", 0},
        {"three digits", {2016, 1, 28}, "10", "005", "5", 0},
        {"long past when the late tick comes", {2016, 1, 28}, "10", "5", "5", 120'000},
    };
    for (const auto &c : cases) {
        Ticking p({2016, 1, 28, 10, 5, 0});
        p.set_row(c.date, c.h, c.m, c.s);
        p.ui.advance(2'500);
        p.clock.advance_ms(c.blocked_ms);
        p.ui.advance(60'000);
        EXPECT_EQ(p.power.requests, 0) << c.name;
    }
}

// The seconds the main window's ticks show, one per tick, over `ticks` ticks.
std::vector<std::int64_t> ticked_seconds(Ticking &p, int period_ms, int ticks) {
    std::vector<std::int64_t> seconds;
    for (int i = 0; i < ticks; ++i) {
        p.ui.advance(period_ms);
        seconds.push_back(to_epoch_seconds(p.clock.now()));
    }
    return seconds;
}

TEST(Tick, PowerOffOnceForASetSecondThatNoTickLandedIn) {
    // The thread is busy from just after the tick of 10:05:02 for `busy_ms`; the next tick comes
    // as soon as it is free, then on its rhythm again.
    const struct {
        const char *name;
        std::int64_t busy_ms;
        std::string set_second; // of 10:05 or 10:06
        std::string set_minute;
        int requests;
    } cases[] = {
        {"tick 1.5 s late", 2'500, "3", "5", 1},
        {"busy 8 s", 8'000, "5", "5", 1},
        {"2-minute gap, set second a minute back", 120'000, "2", "6", 0},
        {"2-minute gap, set second 90 s back", 120'000, "32", "5", 0},
        {"2-minute gap, set second in the last minute", 120'000, "33", "6", 1},
    };
    for (const auto &c : cases) {
        Ticking p({2016, 1, 28, 10, 5, 0});
        p.set_row({2016, 1, 28}, "10", c.set_minute, c.set_second);
        p.ui.advance(2'000);
        p.clock.advance_ms(c.busy_ms);
        p.ui.advance(0);
        EXPECT_EQ(p.power.requests, c.requests) << c.name;
        p.ui.advance(70'000);
        EXPECT_EQ(p.power.requests, c.requests) << c.name << ", later";
    }
}

TEST(Tick, PowerOffOnceWhateverTheTimerRhythm) {
    // A timer of 1001 ms slips past one wall-clock second in every thousand ticks; one of 400 ms
    // ticks two or three times in each second. Either way the set second asks once.
    for (const int period : {1001, 400}) {
        Ticking probe({2016, 1, 28, 10, 5, 0});
        probe.ui.set_timer_period(kMainWindow, "时钟1", period);
        const std::vector<std::int64_t> seconds = ticked_seconds(probe, period, 1200);
        // The set second: the one the ticks skip, or the tenth when none is skipped.
        std::int64_t set = seconds[9];
        for (std::size_t i = 1; i < seconds.size(); ++i)
            if (seconds[i] - seconds[i - 1] > 1)
                set = seconds[i - 1] + 1;
        if (period == 1001) {
            ASSERT_EQ(std::count(seconds.begin(), seconds.end(), set), 0) << "no tick may land in the set second";
        }

        Ticking p({2016, 1, 28, 10, 5, 0});
        p.ui.set_timer_period(kMainWindow, "时钟1", period);
        const DateTime moment = from_epoch_seconds(set);
        p.set_row(moment, std::to_string(moment.hour), std::to_string(moment.minute), std::to_string(moment.second));
        ticked_seconds(p, period, 1200);
        EXPECT_EQ(p.power.requests, 1) << period << " ms";
    }
}

TEST(Tick, EmptySecondsMeanZero) {
    Ticking p({2016, 1, 28, 7, 4, 58});
    p.set_row({2016, 1, 28}, "7", "5", "");
    p.ui.advance(2'000);
    EXPECT_EQ(p.power.requests, 1);
}

TEST(Tick, FocusOnAFieldChangesNothing) {
    Ticking p({2016, 1, 28, 10, 5, 0});
    const auto before = p.journal.entries.size();
    p.ui.focus(kMainWindow, "编辑框1");
    EXPECT_EQ(p.journal.entries.size(), before);
}

} // namespace
} // namespace tv::calendar
