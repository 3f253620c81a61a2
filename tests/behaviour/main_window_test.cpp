// The main window's behaviours: channels, popups, views, the picture box, minimise, close, links.
#include "app/main_window_behaviour.h"
#include "app/window_definitions.h"
#include "directory_access/links.h"

#include "../support/portal_fixture.h"

#include <gtest/gtest.h>

namespace tv::app {
namespace {

using tv::testing::directory_page;
using tv::testing::Portal;

// The main window's browser, whose defined width is 504.
constexpr std::string_view kBrowser = "超文本浏览框1";

// A Portal fixture over the full window catalogue, with helpers that read back the main window's
// browser address and control visibility.
struct MainWindow : Portal {
    MainWindow() : Portal(window_catalogue()) {}
    // Serves the page before loading the window, so the directory is in place when the window's
    // creation handler runs; with no page, nothing is served.
    void start(const std::string &page = {}) {
        if (!page.empty())
            serve(page);
        ui.load_window(kMainWindow);
    }
    // The browser address is read back as GBK and converted, so it compares with the UTF-8
    // literals in these tests.
    std::string address() { return utf8_from_gbk(ui.address(kMainWindow, kBrowser)); }
    bool shown(std::string_view control) { return ui.visible(kMainWindow, control); }
};

// Which directory key each channel button plays, and whether the scan values follow it.
struct ButtonKey {
    std::string_view button;
    std::string_view key;
    bool player_address; // false: the value itself, nothing appended
};

// Fifteen buttons play a player address; only 按钮16 takes its key's value unchanged.
constexpr ButtonKey kButtonKeys[] = {
    {"按钮1", "央视综合", true},   {"按钮2", "央视经济", true},  {"按钮3", "央视歌曲", true},
    {"按钮4", "央视国际", true},   {"按钮5", "央视体育", true},  {"按钮6", "央视电影", true},
    {"按钮7", "央视军农", true},   {"按钮8", "央视剧场", true},  {"按钮9", "央视记录", true},
    {"按钮10", "央视科教", true},  {"按钮11", "央视戏曲", true}, {"按钮12", "央视社会", true},
    {"按钮13", "央视新闻", true},  {"按钮14", "央视少儿", true}, {"按钮15", "央视音乐", true},
    {"按钮16", "信息通道", false},
};

// The channel popup's channel items, in its order, and the key each plays.
struct ItemKey {
    std::string_view item;
    std::string_view key;
};

constexpr ItemKey kItemKeys[] = {
    {"北京卫视", "北京卫视"},
    {"天津卫视", "天津卫视"},
    {"上海卫视", "上海卫视"},
    {"重庆卫视", "重庆卫视"},
    {"河北卫视", "河北卫视"},
    {"河南卫视", "河南卫视"},
    {"山西卫视", "山西卫视"},
    {"山东卫视", "山东卫视"},
    {"江苏卫视", "江苏卫视"},
    {"江西卫视", "江西卫视"},
    {"安徽卫视", "安徽卫视"},
    {"浙江卫视", "浙江卫视"},
    {"湖北卫视", "湖北卫视"},
    {"湖南卫视", "湖南卫视"},
    {"福建卫视", "福建卫视"},
    {"广东卫视", "广东卫视"},
    {"广西卫视", "广西卫视"},
    {"海南卫视", "海南卫视"},
    {"贵州卫视", "贵州卫视"},
    {"四川卫视", "四川卫视"},
    {"云南卫视", "云南卫视"},
    {"甘肃卫视", "甘肃卫视"},
    {"宁夏卫视", "宁夏卫视"},
    {"陕西卫视", "陕西卫视"},
    {"黑龙卫视", "黑龙卫视"},
    {"吉林卫视", "吉林卫视"},
    {"辽宁卫视", "辽宁卫视"},
    {"内蒙卫视", "内蒙卫视"},
    {"青海卫视", "青海卫视"},
    {"西藏卫视", "西藏卫视"},
    {"新疆卫视", "新疆卫视"},
    {"......赤", "赤"},
    {"......橙", "橙"},
    {"......黄", "黄"},
    {"......绿", "绿"},
    {"......青", "青"},
    {"......蓝", "蓝"},
    {"......紫", "紫"},
    {"壹", "壹"},
    {"贰", "贰"},
    {"叁", "叁"},
    {"肆", "肆"},
    {"伍", "伍"},
    {"陆", "陆"},
    {"柒", "柒"},
};

// Every channel key holds its own name, so an address shows which key was read.
std::string page_of_own_names() {
    // Fixed scan values make the player suffix predictable: every player address ends in
    // "&640&480&".
    std::vector<std::pair<std::string, std::string>> entries{{"水平扫描", "640"}, {"垂直扫描", "480"}};
    for (const auto &b : kButtonKeys)
        entries.emplace_back(std::string(b.key), "v-" + std::string(b.key));
    for (const auto &i : kItemKeys)
        entries.emplace_back(std::string(i.key), "v-" + std::string(i.key));
    return directory_page(entries);
}

TEST(Channels, EveryButtonPlaysItsOwnKey) {
    MainWindow p;
    p.start(page_of_own_names());
    for (const auto &b : kButtonKeys) {
        // The cover is shown again before each click, so each button's hiding of it is checked
        // afresh.
        p.ui.set_visible(kMainWindow, "封面", true);
        p.ui.click(kMainWindow, b.button);
        const std::string value = "v-" + std::string(b.key);
        // For 按钮1 this is "v-央视综合&640&480&"; for 按钮16 it is just "v-信息通道".
        EXPECT_EQ(p.address(), b.player_address ? value + "&640&480&" : value) << b.button;
        EXPECT_FALSE(p.shown("封面")) << b.button;
    }
}

TEST(Channels, EveryPopupItemPlaysItsOwnKey) {
    MainWindow p;
    p.start(page_of_own_names());
    for (const auto &i : kItemKeys) {
        p.ui.set_visible(kMainWindow, "封面", true);
        // The answer is queued before the click that opens the popup, which then returns it as the
        // chosen item.
        p.ui.answer_next_popup(std::string(i.item));
        p.ui.click(kMainWindow, "按钮17");
        EXPECT_EQ(p.address(), "v-" + std::string(i.key) + "&640&480&") << i.item;
        EXPECT_FALSE(p.shown("封面")) << i.item;
    }
}

// Missing keys read as empty: with no scan values the address is "a.html&&&", and an empty
// directory gives "&&&" for a player button and "" for 按钮16; "a&amp;b" shows that values pass
// through unescaped.
TEST(Channels, AddressCases) {
    const struct {
        std::vector<std::pair<std::string, std::string>> entries;
        std::string_view control;
        std::string address;
    } cases[] = {
        {{{"央视综合", "a.html?ch=1"}, {"水平扫描", "640"}, {"垂直扫描", "480"}}, "按钮1", "a.html?ch=1&640&480&"},
        {{{"央视综合", "a.html"}}, "按钮1", "a.html&&&"},
        {{}, "按钮1", "&&&"},
        {{{"信息通道", "b.html"}, {"水平扫描", "640"}}, "按钮16", "b.html"},
        {{}, "按钮16", ""},
        {{{"信息通道", "a&amp;b"}}, "按钮16", "a&amp;b"},
    };
    for (const auto &c : cases) {
        MainWindow p;
        p.start(directory_page(c.entries));
        p.ui.click(kMainWindow, c.control);
        EXPECT_EQ(p.address(), c.address);
        EXPECT_FALSE(p.shown("封面"));
        EXPECT_TRUE(p.shown(kBrowser)); // position, size and visibility of the browser are untouched
        EXPECT_EQ(p.ui.width(kMainWindow, kBrowser), 504);
    }
}

// Each popup opens at the pointer position current when it is raised; with no answer queued, it is
// dismissed.
TEST(Popups, OpenAtThePointerWithTheirItemsInOrder) {
    MainWindow p;
    p.start();
    p.ui.set_mouse_position({612, 400});
    p.ui.click(kMainWindow, "按钮17");
    p.ui.set_mouse_position({530, 180});
    p.ui.press(kMainWindow, "透明标签2");
    ASSERT_EQ(p.ui.popups().size(), 2u);
    const auto &channels = p.ui.popups()[0];
    EXPECT_EQ(channels.at, (ui::Point{612, 400}));
    ASSERT_EQ(channels.items.size(), 48u);
    EXPECT_EQ(channels.items.front(), "北京卫视");
    // Index 31 follows the 31 province items at 0 to 30.
    EXPECT_EQ(channels.items[31], "......赤");
    EXPECT_EQ(channels.items.back(), "作者频道");
    const auto &extras = p.ui.popups()[1];
    EXPECT_EQ(extras.at, (ui::Point{530, 180}));
    EXPECT_EQ(extras.items, (std::vector<std::string>{"关闭", "最小", "作者"}));
    // Dismissed popups changed nothing.
    EXPECT_EQ(p.address(), "");
    EXPECT_TRUE(p.ui.is_open(kMainWindow));
}

// 按钮18 hides the title, cover and browser, and repeating it changes nothing; 按钮28 restores the
// title and browser but leaves the cover as it is, so a hidden cover stays hidden.
TEST(Views, TransformAndBackChangeOnlyVisibility) {
    const struct {
        std::vector<std::string_view> clicks;
        bool title, cover, browser;
    } cases[] = {
        {{}, true, true, true},
        {{"按钮18"}, false, false, false},
        {{"按钮18", "按钮18"}, false, false, false},
        {{"按钮18", "按钮28"}, true, false, true}, // the cover stays hidden
        {{"按钮28"}, true, true, true},
        {{"按钮1", "按钮18", "按钮28", "按钮28"}, true, false, true},
    };
    for (const auto &c : cases) {
        MainWindow p;
        p.start();
        for (auto b : c.clicks)
            p.ui.click(kMainWindow, b);
        EXPECT_EQ(p.shown("标签1"), c.title);
        EXPECT_EQ(p.shown("封面"), c.cover);
        EXPECT_EQ(p.shown(kBrowser), c.browser);
        EXPECT_EQ(p.ui.width(kMainWindow, kBrowser), 504);
    }
}

// The address is set even while the browser is hidden; the browser's visibility waits for 按钮28.
TEST(Views, ChannelChosenInTheToolsViewLoadsIntoTheHiddenBrowser) {
    MainWindow p;
    p.start(directory_page({{"北京卫视", "http://x/bj"}}));
    p.ui.click(kMainWindow, "按钮18");
    p.ui.answer_next_popup("北京卫视");
    p.ui.click(kMainWindow, "按钮17");
    EXPECT_EQ(p.address(), "http://x/bj&&&");
    EXPECT_FALSE(p.shown(kBrowser));
    p.ui.click(kMainWindow, "按钮28");
    EXPECT_TRUE(p.shown(kBrowser));
}

// 按钮27 only hides the picture box, so a second click keeps it hidden; only 按钮30 shows it again.
TEST(Views, PictureBoxButtons) {
    MainWindow p;
    p.start();
    EXPECT_TRUE(p.shown("图片框1"));
    p.ui.click(kMainWindow, "按钮27");
    EXPECT_FALSE(p.shown("图片框1"));
    p.ui.click(kMainWindow, "按钮27");
    EXPECT_FALSE(p.shown("图片框1"));
    p.ui.click(kMainWindow, "按钮30");
    EXPECT_TRUE(p.shown("图片框1"));
}

TEST(WindowCommands, MinimiseOnlyWhileVisible) {
    MainWindow p;
    p.start();
    p.ui.answer_next_popup("最小");
    p.ui.press(kMainWindow, "透明标签2");
    EXPECT_EQ(p.ui.window_state(kMainWindow), ui::kMinimised);
    p.ui.answer_next_popup("最小");
    p.ui.press(kMainWindow, "透明标签2");
    EXPECT_EQ(p.ui.window_state(kMainWindow), ui::kMinimised);

    // A hidden main window ignores 最小 and stays in the normal state.
    MainWindow hidden;
    hidden.start();
    hidden.ui.set_window_visible(kMainWindow, false);
    hidden.ui.answer_next_popup("最小");
    hidden.ui.press(kMainWindow, "透明标签2");
    EXPECT_EQ(hidden.ui.window_state(kMainWindow), ui::kNormal);
}

TEST(WindowCommands, CloseEndsTheProgramOnlyWithTheLastWindow) {
    MainWindow alone;
    alone.start();
    alone.ui.answer_next_popup("关闭");
    alone.ui.press(kMainWindow, "透明标签2");
    EXPECT_FALSE(alone.ui.is_open(kMainWindow));
    EXPECT_TRUE(alone.ui.program_ended());

    // With 智能识别 set to 1 the notice board is open too, so closing the main window leaves a window
    // open and the program running.
    MainWindow with_notice;
    with_notice.start(directory_page({{"智能识别", "1"}}));
    with_notice.ui.answer_next_popup("关闭");
    with_notice.ui.press(kMainWindow, "透明标签2");
    EXPECT_FALSE(with_notice.ui.is_open(kMainWindow));
    EXPECT_FALSE(with_notice.ui.program_ended());
    // 100'000 ms is 100 s, matching the 100 in the notice board's 标签1 caption; after it, the
    // notice board has closed and the program has ended.
    with_notice.ui.advance(100'000);
    EXPECT_FALSE(with_notice.ui.is_open(kNoticeBoard));
    EXPECT_TRUE(with_notice.ui.program_ended());
}

TEST(Links, OnlyWebAddressesFromTheDirectoryReachTheDesktop) {
    const struct {
        std::string_view value;
        bool opened;
    } cases[] = {
        {"http://example.org/forum", true},
        {"HTTPS://example.org/", true},
        {"", false},
        {"http://", false},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"C:\\Windows\\notepad.exe", false},
        {"smb://host/share", false},
        {"javascript:alert(1)", false},
        {"data:text/html,hi", false},
        {" http://example.org/", false},
        {"ftp://example.org/", false},
    };
    for (const auto &c : cases) {
        MainWindow p;
        p.start(directory_page({{"官网论坛", std::string(c.value)}}));
        p.ui.press(kMainWindow, "透明标签1");
        EXPECT_EQ(p.links.opened.size(), c.opened ? 1u : 0u) << c.value;
        if (c.opened) {
            EXPECT_EQ(p.links.opened[0], c.value);
        }
    }
}

// Each refusal writes one diagnostics line naming the key and the reason; an accepted link writes
// none.
TEST(Links, ARefusedLinkIsReportedWithItsKeyAndWhy) {
    const struct {
        std::string_view value;
        std::vector<std::string> lines;
    } cases[] = {
        {"http://example.org/forum", {}},
        {"", {"directory link 官网论坛 refused: the directory gave it no value"}},
        {"file:///etc/passwd",
         {"directory link 官网论坛 refused: not an http:// or https:// address: file:///etc/passwd"}},
    };
    for (const auto &c : cases) {
        MainWindow p;
        p.start(directory_page({{"官网论坛", std::string(c.value)}}));
        p.ui.press(kMainWindow, "透明标签1");
        EXPECT_EQ(p.diagnostics.lines, c.lines) << c.value;
    }
}

TEST(Links, MenuItemsAndFixedAddresses) {
    MainWindow p;
    p.start(directory_page({{"点播引擎", "http://a/vod"}, {"软件升级", "http://a/up"}, {"作者频道", "http://a/ch"}}));
    // The popup's three link items open their directory values, in the order chosen.
    for (std::string item : {"点播引擎", "软件升级", "作者频道"}) {
        p.ui.answer_next_popup(item);
        p.ui.click(kMainWindow, "按钮17");
    }
    // 作者 and the 日期 press open fixed addresses, both carrying the number 100001, rather than
    // directory values.
    p.ui.answer_next_popup("作者");
    p.ui.press(kMainWindow, "透明标签2");
    p.ui.press(kMainWindow, "日期");
    EXPECT_EQ(p.links.opened,
              (std::vector<std::string>{"http://a/vod", "http://a/up", "http://a/ch", "tencent://message/?uin=100001",
                                        "https://space.tvportal.example/100001"}));
    EXPECT_EQ(p.address(), ""); // link items are not channels
}

} // namespace
} // namespace tv::app
