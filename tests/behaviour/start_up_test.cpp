// Start-up: the entry's steps, the created handler's order, the shutdown seed, the switches.
#include "app/start_up.h"
#include "app/window_definitions.h"

#include "../support/portal_fixture.h"

#include <gtest/gtest.h>

namespace tv::app {
namespace {

using tv::testing::directory_page;
using tv::testing::Portal;

// Loading is kept out of the constructor so a test can serve a page or install a responder first.
// The exit routine is set before the window loads, so it is in place whenever the last window
// goes.
struct StartedPortal : Portal {
    explicit StartedPortal(DateTime start = DateTime{2016, 1, 28, 10, 5, 7}) : Portal(window_catalogue(), start) {}
    void start() {
        // Empties the stored values and the switch baseline once the program ends, as the
        // exit-routine check at the end of this file expects.
        ui.set_exit_routine([this] { directory.release_all(); });
        ui.load_window(kMainWindow);
    }
    std::string text(std::string_view control) { return utf8_from_gbk(ui.text(kMainWindow, control)); }
};

TEST(StartUp, CreatedHandlerRunsItsStepsInOrder) {
    StartedPortal p;
    p.serve(directory_page({{"水平扫描", "640"}}));
    p.start();
    // The created handler adds tooltips to seven controls, then "look 2", then pumps messages once
    // before the single page download. Because the download comes last, input queued during it
    // waits for a later pass.
    const std::vector<std::string> expected = {"create main",
                                               "tip main/标签1",
                                               "tip main/透明标签2",
                                               "tip main/按钮17",
                                               "tip main/按钮18",
                                               "tip main/透明标签1",
                                               "tip main/time",
                                               "tip main/日期",
                                               "look 2",
                                               "pump",
                                               "get http://127.0.0.1:8173/directory.htm"};
    EXPECT_EQ(p.journal.entries, expected);
    EXPECT_TRUE(p.ui.window_visible(kMainWindow));
    EXPECT_EQ(p.directory.switch_baseline(), "0");
    EXPECT_EQ(p.value("水平扫描"), "640");
    EXPECT_EQ(p.ui.timer_period(kMainWindow, "时钟1"), 1000);
    // tips()[1] is the second tooltip added, the one for 透明标签2 in the order above.
    EXPECT_EQ(utf8_from_gbk(p.ui.tips()[1].text), "单击能关闭软件");
}

TEST(StartUp, SeedsTheShutdownRowWithThreeMinutesAgo) {
    const struct {
        DateTime start;
        std::string hour, minute, second;
        DateTime date_box;
    } cases[] = {
        {{2016, 1, 28, 10, 5, 7}, "10", "2", "7", {2016, 1, 28, 10, 2, 7}},
        {{2016, 3, 1, 0, 1, 30}, "23", "58", "30", {2016, 2, 29, 23, 58, 30}},
        {{2017, 3, 1, 0, 1, 30}, "23", "58", "30", {2017, 2, 28, 23, 58, 30}},
        {{2016, 1, 1, 0, 0, 0}, "23", "57", "0", {2015, 12, 31, 23, 57, 0}},
    };
    // Each start is moved back three minutes. At 00:01:30 on 1 March, this gives 23:58:30 on 29
    // February in 2016 but on 28 February in 2017. Midnight on 1 January 2016 falls back into
    // 2015. The three fields show numbers without leading zeros.
    for (const auto &c : cases) {
        StartedPortal p(c.start);
        p.start();
        EXPECT_EQ(p.text("编辑框1"), c.hour);
        EXPECT_EQ(p.text("编辑框2"), c.minute);
        EXPECT_EQ(p.text("编辑框3"), c.second);
        EXPECT_EQ(p.ui.date_value(kMainWindow, "日期框1"), c.date_box);
    }
}

TEST(StartUp, WithoutNetworkTheWindowShowsAndTheClockRuns) {
    StartedPortal p;
    p.start();
    EXPECT_TRUE(p.ui.window_visible(kMainWindow));
    EXPECT_FALSE(p.ui.is_open(kNoticeBoard));
    EXPECT_FALSE(p.ui.is_open(kRemoteControl));
    // Without a served page, every directory key reads empty and no switch opens a secondary
    // window.
    for (const auto &k : directory::kKeys)
        EXPECT_EQ(p.value(k.key), "");
    // The time caption stays empty until the first tick, which shows the start plus one second.
    EXPECT_EQ(p.text("time"), "");
    p.ui.advance(1000);
    EXPECT_EQ(p.text("time"), "10:05:08");
    p.ui.advance(1000);
    EXPECT_EQ(p.text("time"), "10:05:09");
}

TEST(StartUp, BothSwitchesOnDownloadThreeTimesInOrder) {
    StartedPortal p;
    // The first read sees both switches. The notice board is created and reads the page again, the
    // browser navigates to the 施展咒语 address, and then the bar is created and reads a third time.
    // Each creation pumps messages before its read.
    p.serve(directory_page({{"智能识别", "1"}, {"解除封印", "1"}, {"施展咒语", "http://127.0.0.1/full.html"}}));
    p.start();
    std::vector<std::string> steps;
    // Tooltip and look entries are dropped, so only creations, pumps, reads and navigations are
    // compared.
    for (const auto &e : p.journal.entries)
        if (e.rfind("tip", 0) != 0 && e.rfind("look", 0) != 0)
            steps.push_back(e);
    // clang-format off
    const std::vector<std::string> expected = {
        "create main",           "pump", "get http://127.0.0.1:8173/directory.htm",
        "create notice_board",   "pump", "get http://127.0.0.1:8173/directory.htm",
        "navigate http://127.0.0.1/full.html",
        "create remote_control", "pump", "get http://127.0.0.1:8173/directory.htm"};
    // clang-format on
    EXPECT_EQ(steps, expected);
    // The browser takes the full-window size of 671 by 420, and the cover is hidden.
    EXPECT_EQ(p.ui.width(kMainWindow, "超文本浏览框1"), 671);
    EXPECT_EQ(p.ui.height(kMainWindow, "超文本浏览框1"), 420);
    EXPECT_FALSE(p.ui.visible(kMainWindow, "封面"));
}

TEST(StartUp, TheTickMayRunDuringALaterReadsMessagePass) {
    StartedPortal p;
    // A 1.5-second download lets the tick due at 10:05:08 become pending before the notice board
    // is created.
    p.http.request_ms = 1500; // the first download blocks past the first tick
    p.serve(directory_page({{"智能识别", "1"}}));
    p.start();
    // The notice board's message pass let the due tick through before the seed was written.
    const auto &e = p.journal.entries;
    // The notice board's pump must be in the journal, since it is the pass that delivered the
    // pending tick.
    const auto second_pump = std::find(std::find(e.begin(), e.end(), "create notice_board"), e.end(), "pump");
    ASSERT_NE(second_pump, e.end());
    EXPECT_EQ(p.text("time"), "10:05:08");
    // The shutdown minute still reads 2, which is 05 less three minutes.
    EXPECT_EQ(p.text("编辑框2"), "2");
}

TEST(StartUp, InputDuringADownloadWaitsForTheNextMessagePass) {
    // A click on CCTV-1 while the first page download runs, with both switches on: it is handled
    // once, after the read has stored its values, by the notice board's message pass.
    StartedPortal p;
    const std::string page = directory_page({{"智能识别", "1"},
                                             {"解除封印", "1"},
                                             {"施展咒语", "http://127.0.0.1/full.html"},
                                             {"央视综合", "http://127.0.0.1/one.html?"}});
    // The responder runs inside the first download, so the click is queued while the read waits.
    // "clicked" therefore follows the first get in the journal.
    p.http.responder = [&](int request, const std::string &) {
        if (request == 0) {
            p.ui.click(kMainWindow, "按钮1");
            p.journal.add("clicked");
        }
        return page; // NOLINT(performance-no-automatic-move): every request is answered with the page
    };
    p.start();
    std::vector<std::string> steps;
    for (const auto &e : p.journal.entries)
        if (e.rfind("tip", 0) != 0 && e.rfind("look", 0) != 0)
            steps.push_back(e);
    // The first pump ran before the read, so it cannot take the click. The notice board's pump
    // does: its navigation comes before the second read and before the 施展咒语 navigation that
    // follows that read.
    const std::vector<std::string> expected = {"create main",
                                               "pump",
                                               "get http://127.0.0.1:8173/directory.htm",
                                               "clicked",
                                               "create notice_board",
                                               "pump",
                                               "navigate http://127.0.0.1/one.html?&&&",
                                               "get http://127.0.0.1:8173/directory.htm",
                                               "navigate http://127.0.0.1/full.html",
                                               "create remote_control",
                                               "pump",
                                               "get http://127.0.0.1:8173/directory.htm"};
    EXPECT_EQ(steps, expected);
}

TEST(StartUp, ClicksDuringTheReadActInOrderAfterIt) {
    // Clicks made while the start-up read waits are handled after it in arrival order, each on
    // the window as the clicks before it have left it.
    struct Case {
        std::vector<std::string> clicks;
        bool title_shown, browser_shown, picture_shown;
    } cases[] = {
        {{"按钮18"}, false, false, true},            // the tools view
        {{"按钮18", "按钮28"}, true, true, true},    // and back: the TV view
        {{"按钮28", "按钮18"}, false, false, true},  // back first changes nothing
        {{"按钮18", "按钮27"}, false, false, false}, // tools view, picture hidden
        {{"按钮18", "按钮27", "按钮30", "按钮28"}, true, true, true},
    };
    // A fresh portal per case, since the clicks change which of the main window's controls are
    // visible.
    for (const Case &c : cases) {
        StartedPortal p;
        const std::string page = directory_page({{"水平扫描", "640"}});
        // All of the case's clicks are queued during the only read. No later message pass happens
        // without the switches, so the explicit pump after start() is what handles them.
        p.http.responder = [&](int request, const std::string &) {
            if (request == 0)
                for (const std::string &control : c.clicks)
                    p.ui.click(kMainWindow, control);
            return page; // NOLINT(performance-no-automatic-move): every request is answered with the page
        };
        p.start();
        p.ui.pump_messages();
        const std::string what = ::testing::PrintToString(c.clicks);
        EXPECT_EQ(p.ui.visible(kMainWindow, "标签1"), c.title_shown) << what;
        EXPECT_EQ(p.ui.visible(kMainWindow, "超文本浏览框1"), c.browser_shown) << what;
        EXPECT_EQ(p.ui.visible(kMainWindow, "图片框1"), c.picture_shown) << what;
        EXPECT_FALSE(p.ui.visible(kMainWindow, "封面")) << what << ": the transform button hid the cover";
    }
}

TEST(StartUp, ACloseDuringAReadEndsItAndOpensNothingMore) {
    // Both switches on: three reads at start-up unless a close stops them. Each case closes the
    // main window at one moment; the steps then show which reads were made or stopped and which
    // windows opened, and the program ends with the last window.
    const std::string page = directory_page(
        {{"智能识别", "1"}, {"解除封印", "1"}, {"施展咒语", "http://127.0.0.1/full.html"}, {"智能公告", "notice"}});
    // The one read address that every get entry names.
    const std::string get = "get http://127.0.0.1:8173/directory.htm";
    enum class Close { DuringFirstRead, DuringNoticeBoardRead, MenuDuringNoticeBoardPass };
    const struct {
        const char *name;
        Close when;
        std::vector<std::string> steps;
    } cases[] = {
        {"Esc or the window manager during the start-up read",
         Close::DuringFirstRead,
         {"create main", "pump", get, "closed", "destroy main"}},
        {"during the notice board's read: the board is not shown, the bar not opened",
         Close::DuringNoticeBoardRead,
         {"create main", "pump", get, "create notice_board", "pump", get, "closed",
          "navigate http://127.0.0.1/full.html", "not opened while closing: remote_control", "destroy main",
          "destroy notice_board"}},
        {"the menu's 关闭, held from the first read, in the notice board's message pass",
         Close::MenuDuringNoticeBoardPass,
         {"create main", "pump", get, "pressed", "create notice_board", "pump", get + " (stopped)",
          "navigate http://127.0.0.1/full.html", "not opened while closing: remote_control", "destroy main",
          "destroy notice_board"}},
    };
    for (const auto &c : cases) {
        StartedPortal p;
        p.http.responder = [&](int request, const std::string &) {
            // Closing inside request 0 or request 1 puts the close in the middle of the first read
            // or of the notice board's read. The menu case only presses during request 0, and that
            // press waits for the notice board's message pass.
            if ((c.when == Close::DuringFirstRead && request == 0) ||
                (c.when == Close::DuringNoticeBoardRead && request == 1)) {
                p.ui.close(kMainWindow);
                p.journal.add("closed");
            } else if (c.when == Close::MenuDuringNoticeBoardPass && request == 0) {
                p.ui.answer_next_popup("关闭");
                p.ui.press(kMainWindow, "透明标签2"); // the extras popup, held until the next pass
                p.journal.add("pressed");
            }
            return page; // NOLINT(performance-no-automatic-move): every request is answered with the page
        };
        p.start();
        std::vector<std::string> steps;
        for (const auto &e : p.journal.entries)
            if (e.rfind("tip", 0) != 0 && e.rfind("look", 0) != 0)
                steps.push_back(e);
        // After a close no further window opens: the bar is journalled as not opened, and the open
        // windows are destroyed main first. The 施展咒语 navigation still happens once the notice
        // board's read has been reached.
        EXPECT_EQ(steps, c.steps) << c.name;
        EXPECT_TRUE(p.ui.program_ended()) << c.name;
        // gtest streams the message only when the check fails, so front() is read only when lines
        // is non-empty.
        EXPECT_TRUE(p.diagnostics.lines.empty()) << c.name << ": " << p.diagnostics.lines.front();
    }
}

TEST(StartUp, TheExitRoutineReleasesTheDirectoryWhenTheLastWindowIsGone) {
    StartedPortal p;
    p.serve(directory_page({{"水平扫描", "640"}}));
    p.start();
    // Closing the only window ends the program, and by then the exit routine set in start() has
    // emptied the stored value and the switch baseline.
    p.ui.close(kMainWindow);
    EXPECT_TRUE(p.ui.program_ended());
    EXPECT_EQ(p.directory.value("水平扫描"), "");
    EXPECT_EQ(p.directory.switch_baseline(), "");
}

} // namespace
} // namespace tv::app
