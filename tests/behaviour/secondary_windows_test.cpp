// The notice board, the remote-control bar, full-window mode and the program's lifetime.
#include "app/window_definitions.h"
#include "secondary_windows/notice_board.h"

#include "../support/portal_fixture.h"

#include <gtest/gtest.h>

namespace tv::secondary_windows {
namespace {

using tv::testing::directory_page;
using tv::testing::Portal;

using Entries = std::vector<std::pair<std::string, std::string>>;

// Brings the portal up as the program starts. The screen size is set before the page is served and
// the main window is loaded, so the windows opened during loading are placed for that size.
struct Started : Portal {
    explicit Started(const Entries &entries, ui::Size screen = {1024, 768}) : Portal(app::window_catalogue()) {
        ui.set_screen_size(screen);
        serve(directory_page(entries));
        ui.load_window(kMainWindow);
    }
    // Control captions are held as GBK, so each read is converted to UTF-8 before it is compared
    // with the literals here.
    std::string text(std::string_view window, std::string_view control) {
        return utf8_from_gbk(ui.text(window, control));
    }
};

// Both switches are "1", so the notice board and the remote-control bar open at start-up. Every
// link and text entry has its own value, so a check can tell which entry a control used. Lifetime
// relies on the first entry being 智能识别.
const std::vector<std::pair<std::string, std::string>> kBothOn = {
    {"智能识别", "1"},    {"解除封印", "1"},        {"施展咒语", "http://h/full"}, {"智能公告", "notice!"},
    {"智变公告", "bar!"}, {"上网", "http://h/web"}, {"智变链接", "http://h/more"}, {"作者空间", "http://h/me"}};

TEST(NoticeBoard, IsPlacedInTheCornerAndShowsTheNotice) {
    Started p(Entries{{"智能识别", "1"}, {"智能公告", "公告文字"}});
    ASSERT_TRUE(p.ui.is_open(kNoticeBoard));
    EXPECT_EQ(p.ui.window_rect(kNoticeBoard), (ui::Rect{871, 506, 150, 220}));
    EXPECT_EQ(p.text(kNoticeBoard, "透明标签2"), "公告文字");
    EXPECT_EQ(p.ui.timer_period(kNoticeBoard, "时钟1"), 1000);
    EXPECT_TRUE(p.ui.always_on_top(kNoticeBoard));
}

TEST(NoticeBoard, CountsDownOneADeliveredTickAndClosesAtZero) {
    Started p(Entries{{"智能识别", "1"}});
    p.ui.close(kMainWindow);
    // With the main window closed, the board alone keeps the program running. The count starts at
    // 100, so after 99 one-second ticks it reads 1. The hundredth tick takes it to zero, closes
    // the board and so ends the program.
    p.ui.advance(99'000);
    EXPECT_EQ(p.text(kNoticeBoard, "标签1"), "1");
    EXPECT_TRUE(p.ui.is_open(kNoticeBoard));
    p.ui.advance(1'000);
    EXPECT_FALSE(p.ui.is_open(kNoticeBoard));
    EXPECT_TRUE(p.ui.program_ended());
}

TEST(NoticeBoard, TicksLostWhileBlockedAreNotMadeUp) {
    Started p(Entries{{"智能识别", "1"}});
    // Moving the clock without delivering ticks models a blocked thread. The one due tick that
    // then arrives lowers the count by one, from 100 to 99, and not by the ten seconds that
    // passed.
    p.clock.advance_ms(10'000); // the thread was busy for ten seconds
    p.ui.advance(1);
    EXPECT_EQ(p.text(kNoticeBoard, "标签1"), "99");
    p.ui.advance(1'000);
    EXPECT_EQ(p.text(kNoticeBoard, "标签1"), "98");
}

TEST(NoticeBoard, NextCountFormats) {
    const struct {
        std::string_view in, out;
    } cases[] = {{"100", "99"}, {"1", "0"}, {"0", "-1"}, {"", "-1"}, {"2.5", "1.5"}, {"1e15", "1E+15"}};
    for (const auto &c : cases)
        EXPECT_EQ(next_count(c.in), c.out) << c.in;
}

TEST(NoticeBoard, LinksGoThroughTheFilterAndLeaveTheCountAlone) {
    Started p(Entries{{"智能识别", "1"}, {"智能链接", "http://h/notice"}, {"官方网站", "file:///etc/passwd"}});
    // Three ticks bring the count to 97, and the two presses below must leave it there.
    p.ui.advance(3'000);
    // Pressing the notice text opens the 智能链接 value. The file URL given for 官方网站 is never opened,
    // so only the notice link is recorded.
    p.ui.press(kNoticeBoard, "透明标签2");
    p.ui.press(kNoticeBoard, "透明标签1");
    EXPECT_EQ(p.links.opened, std::vector<std::string>{"http://h/notice"});
    EXPECT_EQ(p.text(kNoticeBoard, "标签1"), "97");
}

TEST(RemoteControl, PlacementIsComputedAndNotClamped) {
    const struct {
        ui::Size screen;
        ui::Rect rect;
    } cases[] = {{{1024, 768}, {176, 600, 672, 125}}, {{800, 600}, {-48, 432, 672, 125}}};
    for (const auto &c : cases) {
        Started p(Entries{{"解除封印", "1"}}, c.screen);
        EXPECT_EQ(p.ui.window_rect(kRemoteControl), c.rect);
    }
}

TEST(RemoteControl, FullWindowAtStartUpAndItsOwnTick) {
    Started p(kBothOn);
    // With both switches on, the browser goes straight to the 施展咒语 address and the cover is hidden
    // without any click.
    EXPECT_EQ(utf8_from_gbk(p.ui.address(kMainWindow, "超文本浏览框1")), "http://h/full");
    EXPECT_FALSE(p.ui.visible(kMainWindow, "封面"));
    EXPECT_EQ(p.text(kRemoteControl, "公告"), "bar!");
    EXPECT_EQ(p.ui.timer_period(kRemoteControl, "时钟1"), 1000);
    // Hiding the whole main window checks two things about the bar's one-second tick: it writes
    // the bar's clock caption, and it brings the main window back.
    p.ui.set_window_visible(kMainWindow, false);
    p.ui.advance(1000);
    EXPECT_EQ(p.text(kRemoteControl, "time"), "10:05:08");
    EXPECT_TRUE(p.ui.window_visible(kMainWindow)); // the bar's tick shows the main window again
}

TEST(RemoteControl, TitleLabelOpensOneBarAndRestoresIt) {
    Started p(Entries{{"施展咒语", "http://h/full"}});
    p.ui.click(kMainWindow, "按钮18"); // tools view: browser and title hidden
    p.ui.press(kMainWindow, "透明标签7");
    ASSERT_TRUE(p.ui.is_open(kRemoteControl));
    EXPECT_TRUE(p.ui.visible(kMainWindow, "超文本浏览框1"));
    EXPECT_TRUE(p.ui.visible(kMainWindow, "标签1"));
    EXPECT_FALSE(p.ui.visible(kMainWindow, "封面"));
    EXPECT_EQ(p.ui.width(kMainWindow, "超文本浏览框1"), 671);
    // The number of page reads so far; reusing the existing bar must leave it unchanged.
    const auto gets = p.journal.with_prefix("get").size();
    // The user drags the bar aside and minimises it with the window manager's button.
    p.ui.drag_window(kRemoteControl, ui::Point{5, 6});
    // The bar is minimised through the window manager and not by the program, so the next press
    // has to find the existing bar and undo a state it did not set.
    p.ui.window_manager_sets_state(kRemoteControl, ui::kMinimised);
    ASSERT_EQ(p.ui.window_state(kRemoteControl), ui::kMinimised);
    p.ui.press(kMainWindow, "透明标签7");
    // A press while the bar exists restores it instead of creating a second bar and reading the
    // page again.
    EXPECT_EQ(p.journal.with_prefix("create remote_control").size(), 1u);
    EXPECT_EQ(p.journal.with_prefix("get").size(), gets);
    EXPECT_EQ(p.ui.window_state(kRemoteControl), ui::kNormal);
    const ui::Rect restored = p.ui.window_rect(kRemoteControl);
    EXPECT_EQ((ui::Point{restored.left, restored.top}), (ui::Point{5, 6})) << "restored where the user left it";
    // Closed by other means, the bar opens anew and reads the page again.
    p.ui.close(kRemoteControl);
    p.ui.press(kMainWindow, "透明标签7");
    EXPECT_EQ(p.journal.with_prefix("create remote_control").size(), 2u);
    EXPECT_EQ(p.journal.with_prefix("get").size(), gets + 1);
}

TEST(RemoteControl, AFailedLaterReadEmptiesItsValues) {
    Started p(kBothOn);
    EXPECT_EQ(p.text(kRemoteControl, "公告"), "bar!");
    p.ui.close(kRemoteControl);
    // With no bodies served, the read made by the new bar fails.
    p.http.bodies.clear();
    p.ui.press(kMainWindow, "透明标签7");
    // The failed read clears the values stored by the earlier good read, both on the bar and in
    // the directory, rather than keeping them.
    EXPECT_EQ(p.text(kRemoteControl, "公告"), "");
    EXPECT_EQ(p.directory.value("上网"), "");
}

TEST(RemoteControl, LinksOfButtonsAndLabels) {
    Started p(kBothOn);
    p.ui.click(kRemoteControl, "上网");
    // kBothOn has no 广播 entry, so this click opens nothing. The recorded links therefore come in
    // click order: 上网, then 智变链接 from the 公告 label, then 作者空间 from the 日期 label.
    p.ui.click(kRemoteControl, "广播"); // empty: nothing
    p.ui.press(kRemoteControl, "公告");
    p.ui.press(kRemoteControl, "日期");
    EXPECT_EQ(p.links.opened, (std::vector<std::string>{"http://h/web", "http://h/more", "http://h/me"}));
}

TEST(Lifetime, TheProgramEndsWithItsLastWindow) {
    struct Case {
        const char *name;
        std::vector<std::string> steps;
        bool ended;
    };
    // The program ends only when no window is left. Exit removes the bar and the main window, but
    // a counting notice board keeps the program running until its hundred-second count runs out,
    // which the 101-second wait covers.
    const Case cases[] = {
        {"exit closes the bar and the main window", {"exit"}, true},
        {"exit with the notice board counting", {"notice", "exit"}, false},
        {"exit after close", {"close", "exit"}, true},
        {"close leaves the bar working", {"close"}, false},
        {"notice board counts down after exit", {"notice", "exit", "wait"}, true},
    };
    for (const auto &c : cases) {
        auto entries = kBothOn;
        const bool notice = std::find(c.steps.begin(), c.steps.end(), "notice") != c.steps.end();
        // entries[0] is the 智能识别 switch, turned on only for cases that list a "notice" step.
        entries[0].second = notice ? "1" : "0";
        Started p(entries);
        for (const auto &s : c.steps) {
            if (s == "exit")
                p.ui.click(kRemoteControl, "退出");
            if (s == "close") {
                // The answer is queued before the press that raises the popup, so the press closes
                // the main window; the bar must still be open afterwards.
                p.ui.answer_next_popup("关闭");
                p.ui.press(kMainWindow, "透明标签2");
                EXPECT_TRUE(p.ui.is_open(kRemoteControl)) << c.name;
            }
            if (s == "wait")
                p.ui.advance(101'000);
        }
        EXPECT_EQ(p.ui.program_ended(), c.ended) << c.name;
    }
}

} // namespace
} // namespace tv::secondary_windows
