// The three window definitions, checked against tables of what each window must hold: every
// control's kind, placement, caption, visibility and look; stacking, menus, bindings, window properties.
#include "app/window_definitions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace tv::app {
namespace {

using namespace tv::ui;
using K = ControlKind;
using E = TextEffect;
using P = Pointer;
// L and C shorten the horizontal alignments used in the Look tables below.
constexpr auto L = HAlign::Left;
constexpr auto C = HAlign::Center;

// One row of a window's expected control list: name, kind, left/top/width/height in the window,
// caption and whether the control starts shown; expect_placements compares every field exactly.
struct Placement {
    std::string_view name;
    ControlKind kind;
    int left, top, width, height;
    std::string_view caption;
    bool visible;
};

// How a text control, a date box or a picture box looks. Colours are 0xRRGGBB; none: not set.
struct Look {
    // Looked up by name with find_control; a Look row does not have to exist for every control.
    std::string_view name;
    int frame; // 0 none, 1 sunken, 3 thin sunken
    TextEffect effect;
    // Compared after hex(), so a control with no colour set must be listed as std::nullopt, while
    // 0x000000 means black was set explicitly.
    std::optional<std::uint32_t> text, back;
    HAlign align;
    bool wrap;
    Font font; // family "" is the default GUI font
    // Buttons are kept out of the Look tables; expect_standard_buttons checks their pointer
    // separately.
    Pointer pointer;
};

// Flattens a font to family/height/weight, so {"宋体", 12, 700} gives "宋体/12/700"; EXPECT_EQ can
// then compare two fonts and print both readably on failure.
std::string describe(const Font &f) {
    return std::string(f.family) + "/" + std::to_string(f.height_px) + "/" + std::to_string(f.weight);
}

// An unset colour stays unset, so a missing colour and black (0x000000) remain distinguishable.
std::optional<std::uint32_t> hex(const std::optional<Color> &c) {
    if (!c)
        return std::nullopt;
    // Packs the three channels as 0xRRGGBB: r=0xFF, g=0x80, b=0xC0 gives 0xFF80C0, the form used
    // in the tables.
    return std::uint32_t{c->r} << 16 | std::uint32_t{c->g} << 8 | c->b;
}

// The window holds exactly these controls, each placed, captioned and shown as listed.
void expect_placements(const WindowDef &w, std::span<const Placement> expected) {
    // Names from the expected list, kept so the later loop can catch controls that the window
    // holds but the table omits.
    std::set<std::string_view> listed;
    for (const auto &e : expected) {
        listed.insert(e.name);
        const ControlDef *c = find_control(w, e.name);
        // On failure, ASSERT_NE returns from this helper, so the remaining rows go unchecked and c
        // is never dereferenced while null.
        ASSERT_NE(c, nullptr) << w.id << "/" << e.name;
        EXPECT_EQ(c->kind, e.kind) << e.name;
        // Geometry is compared as one array, so a mismatch prints all four numbers together.
        EXPECT_EQ((std::array{c->left, c->top, c->width, c->height}), (std::array{e.left, e.top, e.width, e.height}))
            << e.name;
        EXPECT_EQ(c->caption, e.caption) << e.name;
        EXPECT_EQ(c->visible, e.visible) << e.name;
    }
    // The reverse direction: any control of the window that the table does not list fails here.
    for (const auto &c : w.controls)
        EXPECT_TRUE(listed.count(c.name)) << w.id << " holds an unlisted control " << c.name;
    // The count check catches a window that holds two controls under one listed name, which both
    // loops above would let pass.
    EXPECT_EQ(w.controls.size(), expected.size()) << w.id;
}

// Checks only the controls the table names; unlike expect_placements, it says nothing about
// controls without a row.
void expect_looks(const WindowDef &w, std::span<const Look> expected) {
    for (const auto &e : expected) {
        const ControlDef *c = find_control(w, e.name);
        ASSERT_NE(c, nullptr) << w.id << "/" << e.name;
        EXPECT_EQ(c->frame, e.frame) << e.name;
        EXPECT_EQ(c->effect, e.effect) << e.name;
        EXPECT_EQ(hex(c->text_color), e.text) << e.name;
        EXPECT_EQ(hex(c->back_color), e.back) << e.name;
        EXPECT_EQ(c->h_align, e.align) << e.name;
        EXPECT_EQ(c->word_wrap, e.wrap) << e.name;
        EXPECT_EQ(describe(c->font), describe(e.font)) << e.name;
        EXPECT_EQ(c->pointer, e.pointer) << e.name;
    }
}

// Buttons are standard push buttons: no colours, no effect, the default font, the arrow pointer.
void expect_standard_buttons(const WindowDef &w) {
    for (const auto &c : w.controls) {
        // Only buttons are checked here; every other kind is left to the Look tables.
        if (c.kind != K::Button)
            continue;
        EXPECT_EQ(c.frame, 0) << c.name;
        EXPECT_EQ(c.effect, E::None) << c.name;
        // A gradient counts as a colour here, so setting any of the three fails the button.
        EXPECT_FALSE(c.text_color || c.back_color || c.gradient) << c.name;
        // Font{} is the default-constructed font, whose empty family stands for the default GUI
        // font.
        EXPECT_EQ(describe(c.font), describe(Font{})) << c.name;
        EXPECT_EQ(c.pointer, P::Arrow) << c.name;
    }
}

// Collects (control, event kind) pairs; the set drops duplicates, which BoundEventsOfEachWindow
// uses by comparing its size with the binding count.
std::set<std::pair<std::string_view, EventKind>> bound_events(const WindowDef &w) {
    std::set<std::pair<std::string_view, EventKind>> events;
    for (const auto &b : w.bindings) {
        // A binding without a handler is reported but still added, so the set comparison can still
        // run.
        EXPECT_NE(b.handler, nullptr) << w.id << "/" << b.control;
        events.emplace(b.control, b.kind);
    }
    return events;
}

// Every control of the main window, grouped by area, 59 rows in all; the three components at the
// end are the ones NamesUniqueBindingsResolveStackingComplete expects to be absent from the
// stacking order.
constexpr Placement kMainPlacements[] = {
    // Player area
    {"超文本浏览框1", K::Browser, 0, 0, 504, 420, "", true},
    {"封面", K::Label, 0, 0, 504, 420, "", true},
    {"标签1", K::Label, 8, 8, 185, 20, "岚泽·多功能网络电视 V 8.7s", true},
    {"虚拟显卡", K::EditBox, 200, 8, 20, 20, "&", false},
    // Channel column
    {"透明标签2", K::TransparentLabel, 504, 16, 167, 20, "频道选择", true},
    {"按钮1", K::Button, 520, 48, 64, 23, "CCTV-1", true},
    {"按钮2", K::Button, 520, 72, 64, 23, "CCTV-2", true},
    {"按钮3", K::Button, 520, 96, 64, 23, "CCTV-3", true},
    {"按钮4", K::Button, 520, 120, 64, 23, "CCTV-4", true},
    {"按钮5", K::Button, 520, 144, 64, 23, "CCTV-5", true},
    {"按钮6", K::Button, 520, 168, 64, 23, "CCTV-6", true},
    {"按钮7", K::Button, 520, 192, 64, 23, "CCTV-7", true},
    {"按钮8", K::Button, 520, 216, 64, 23, "CCTV-8", true},
    {"按钮9", K::Button, 520, 240, 64, 23, "CCTV-9", true},
    {"按钮10", K::Button, 592, 48, 64, 23, "CCTV-10", true},
    {"按钮11", K::Button, 592, 72, 64, 23, "CCTV-11", true},
    {"按钮12", K::Button, 592, 96, 64, 23, "CCTV-12", true},
    {"按钮13", K::Button, 592, 120, 64, 23, "CCTV-新闻", true},
    {"按钮14", K::Button, 592, 144, 64, 23, "CCTV-少儿", true},
    {"按钮15", K::Button, 592, 168, 64, 23, "CCTV-音乐", true},
    {"按钮16", K::Button, 592, 192, 64, 23, "信息通道", true},
    {"按钮17", K::Button, 592, 216, 64, 23, "↓更多↑", true},
    {"按钮18", K::Button, 592, 240, 64, 23, "〓变形〓", true},
    // Clock and calendar
    {"透明标签1", K::TransparentLabel, 512, 264, 150, 24, "听松小筑·出品", true},
    {"time", K::Label, 512, 288, 150, 25, "", true},
    {"日期", K::TransparentLabel, 512, 320, 150, 88, "", true},
    // Tools panel: the shutdown row (the date box holds a date value, not a caption)
    {"透明标签3", K::TransparentLabel, 24, 16, 80, 24, "电脑将于", true},
    {"日期框1", K::DateBox, 104, 16, 152, 24, "", true},
    {"编辑框1", K::EditBox, 272, 16, 25, 24, "", true},
    {"透明标签4", K::TransparentLabel, 296, 16, 25, 24, "时", true},
    {"编辑框2", K::EditBox, 320, 16, 25, 24, "", true},
    {"透明标签5", K::TransparentLabel, 344, 16, 25, 24, "分", true},
    {"编辑框3", K::EditBox, 368, 16, 25, 24, "", true},
    {"透明标签6", K::TransparentLabel, 392, 16, 86, 24, "秒·关 机", true},
    // Tools panel: the lucky-number picker
    {"透明标签7", K::TransparentLabel, 136, 128, 233, 45, "七 星 彩 选 号 机", true},
    {"编辑框4", K::EditBox, 144, 184, 25, 24, "", true},
    {"编辑框5", K::EditBox, 176, 184, 25, 24, "", true},
    {"编辑框6", K::EditBox, 208, 184, 25, 24, "", true},
    {"编辑框7", K::EditBox, 240, 184, 25, 24, "", true},
    {"编辑框8", K::EditBox, 272, 184, 25, 24, "", true},
    {"编辑框9", K::EditBox, 304, 184, 25, 24, "", true},
    {"编辑框10", K::EditBox, 336, 184, 25, 24, "", true},
    {"按钮31", K::Button, 144, 224, 218, 30, " 幸    运     开    始 ", true},
    // Tools panel: tool buttons
    {"按钮29", K::Button, 168, 296, 77, 23, "控制面板", true},
    {"按钮30", K::Button, 264, 296, 77, 23, "矩阵系统", true},
    {"按钮19", K::Button, 72, 336, 77, 23, "数学计算", true},
    {"按钮20", K::Button, 168, 336, 77, 23, "网络信使", true},
    {"按钮21", K::Button, 264, 336, 77, 23, "屏幕键盘", true},
    {"按钮22", K::Button, 360, 336, 77, 23, "启动管理", true},
    {"按钮23", K::Button, 72, 368, 77, 23, "电脑诊断", true},
    {"按钮24", K::Button, 168, 368, 77, 23, "画图工具", true},
    {"按钮25", K::Button, 264, 368, 77, 23, "录音设备", true},
    {"按钮26", K::Button, 360, 368, 77, 23, "特殊字符", true},
    // Side buttons and the picture box
    {"按钮27", K::Button, 24, 176, 40, 40, "财富软件", true},
    {"按钮28", K::Button, 448, 176, 40, 40, "回到电视", true},
    {"图片框1", K::PictureBox, 72, 64, 365, 262, "", true},
    // Invisible components
    {"时钟1", K::Timer, 440, 352, 48, 40, "", false},
    {"气球提示框1", K::BalloonTips, 456, 8, 40, 40, "", false},
    {"超级菜单1", K::MenuStyler, 8, 32, 50, 48, "", false},
};

// Shorthand for rows whose font is left at the default.
constexpr Font kDefault{};
// Looks for the main window's text controls, date box and picture box; controls without a row,
// such as the browser, the buttons and the timer, are not checked by expect_looks.
constexpr Look kMainLooks[] = {
    {"封面", 3, E::None, std::nullopt, 0x000000, L, false, kDefault, P::Arrow},
    {"标签1", 1, E::DarkShadow, 0xFFFF00, std::nullopt, C, false, kDefault, P::Arrow},
    {"虚拟显卡", 1, E::None, 0x00FF00, 0x000000, C, false, kDefault, P::Arrow},
    {"透明标签2", 0, E::DarkShadow, 0xFF0080, std::nullopt, C, false, {"宋体", 15, 700}, P::PinkArrow},
    {"透明标签1", 0, E::LightShadow, 0x000000, std::nullopt, C, false, {"宋体", 12, 400}, P::BlueArrow},
    {"time", 1, E::DarkShadow, 0x00FF00, 0x000000, C, false, {"Arial Black", 21, 400}, P::Arrow},
    {"日期", 0, E::Raised, 0xFF0000, std::nullopt, C, true, kDefault, P::PinkSquare},
    {"透明标签3", 0, E::DarkShadow, 0xFFFF00, std::nullopt, C, false, {"宋体", 16, 700}, P::Arrow},
    {"日期框1", 1, E::None, std::nullopt, std::nullopt, L, false, {"宋体", 16, 700}, P::Arrow},
    {"编辑框1", 1, E::None, 0xFF0000, 0x000000, C, false, {"宋体", 12, 700}, P::Arrow},
    {"透明标签4", 0, E::LightShadow, 0xFF0000, std::nullopt, C, false, {"宋体", 16, 700}, P::Arrow},
    {"编辑框2", 1, E::None, 0x00FF00, 0x000000, C, false, {"宋体", 12, 700}, P::Arrow},
    {"透明标签5", 0, E::LightShadow, 0x00FF00, std::nullopt, C, false, {"宋体", 16, 700}, P::Arrow},
    {"编辑框3", 1, E::None, 0x0000FF, 0x000000, C, false, {"宋体", 12, 700}, P::Arrow},
    {"透明标签6", 0, E::LightShadow, 0x0000FF, std::nullopt, C, false, {"宋体", 16, 700}, P::Arrow},
    {"透明标签7", 0, E::LightShadow, 0x800080, std::nullopt, C, false, {"楷体_GB2312", 24, 700}, P::PinkArrow},
    {"编辑框4", 1, E::None, 0xFF0000, 0x000000, C, false, {"宋体", 12, 700}, P::Arrow},
    {"编辑框5", 1, E::None, 0xFF8000, 0x000000, C, false, {"宋体", 12, 700}, P::Arrow},
    {"编辑框6", 1, E::None, 0xFFFF00, 0x000000, C, false, {"宋体", 12, 700}, P::Arrow},
    {"编辑框7", 1, E::None, 0x00FF00, 0x000000, C, false, {"宋体", 12, 700}, P::Arrow},
    {"编辑框8", 1, E::None, 0x00FFFF, 0x000000, C, false, {"宋体", 12, 700}, P::Arrow},
    {"编辑框9", 1, E::None, 0x0000FF, 0x000000, C, false, {"宋体", 12, 700}, P::Arrow},
    {"编辑框10", 1, E::None, 0x800080, 0x000000, C, false, {"宋体", 12, 700}, P::Arrow},
    {"图片框1", 1, E::None, std::nullopt, std::nullopt, L, false, kDefault, P::Arrow},
};

// Beyond the tables, checks properties that only some controls have: the title's gradient and
// vertical alignment, picture presence, browser settings, the timer period, and the menu styler's
// colours and font.
TEST(Definitions, MainWindowControls) {
    const WindowDef &w = main_window();
    expect_placements(w, kMainPlacements);
    expect_looks(w, kMainLooks);
    expect_standard_buttons(w);

    const ControlDef &title = *find_control(w, "标签1");
    ASSERT_TRUE(title.gradient.has_value());
    // The gradient's three stops are compared in top, middle, bottom order.
    EXPECT_EQ((std::array{hex(title.gradient->top), hex(title.gradient->middle), hex(title.gradient->bottom)}),
              (std::array<std::optional<std::uint32_t>, 3>{0x000000, 0xFF0000, 0x000000}));
    EXPECT_EQ(title.v_align, VAlign::Middle);
    // Only the presence of a picture is checked, not its contents.
    EXPECT_FALSE(find_control(w, "封面")->picture.empty());
    EXPECT_FALSE(find_control(w, "图片框1")->picture.empty());
    const ControlDef &browser = *find_control(w, "超文本浏览框1");
    EXPECT_EQ(browser.browser_text_size, 2);
    EXPECT_TRUE(browser.browser_silent);
    EXPECT_EQ(find_control(w, "时钟1")->timer_period_ms, 1000);
    const ControlDef &styler = *find_control(w, "超级菜单1");
    std::vector<std::optional<std::uint32_t>> colours;
    // Each colour is converted with hex, so the six menu colours compare as 0xRRGGBB values in
    // their stored order.
    for (const Color &c : styler.menu_colors)
        colours.push_back(hex(c));
    EXPECT_EQ(colours,
              (std::vector<std::optional<std::uint32_t>>{0xFFFFFF, 0xFF80C0, 0xFFFFFF, 0xFF80C0, 0xFFECF5, 0xFFC1DA}));
    EXPECT_EQ(describe(styler.font), describe(Font{"宋体", 12, 400}));
}

// The list runs from the topmost control downward: 虚拟显卡 lies above the title, which lies above the
// cover and then the browser.
TEST(Definitions, MainWindowStackingFirstOnTop) {
    const std::vector<std::string_view> expected = {
        "虚拟显卡",  "标签1",     "封面",      "超文本浏览框1", "按钮16",  "按钮15",    "按钮14",    "按钮13",
        "按钮12",    "按钮11",    "按钮10",    "按钮9",         "按钮8",   "按钮7",     "按钮6",     "按钮5",
        "按钮4",     "按钮3",     "按钮2",     "按钮1",         "图片框1", "透明标签7", "按钮31",    "编辑框10",
        "编辑框9",   "编辑框8",   "编辑框7",   "编辑框6",       "编辑框5", "编辑框4",   "透明标签6", "透明标签5",
        "透明标签4", "透明标签3", "按钮30",    "按钮29",        "编辑框3", "编辑框2",   "编辑框1",   "日期框1",
        "按钮28",    "按钮27",    "按钮26",    "按钮25",        "按钮24",  "按钮23",    "按钮22",    "按钮21",
        "按钮20",    "按钮19",    "透明标签1", "日期",          "time",    "透明标签2", "按钮18",    "按钮17",
    };
    // Copied into a vector so it compares element by element with the expected list, order
    // included.
    const auto &stack = main_window().stacking;
    EXPECT_EQ(std::vector<std::string_view>(stack.begin(), stack.end()), expected);
}

// Menu items are compared as (head, caption) pairs in stored order: 48 under 地方卫视, then three
// under 附加功能.
TEST(Definitions, MenuItemsInStoredOrder) {
    const std::vector<std::pair<std::string_view, std::string_view>> expected = {
        {"地方卫视", "北京卫视"}, {"地方卫视", "天津卫视"}, {"地方卫视", "上海卫视"}, {"地方卫视", "重庆卫视"},
        {"地方卫视", "河北卫视"}, {"地方卫视", "河南卫视"}, {"地方卫视", "山西卫视"}, {"地方卫视", "山东卫视"},
        {"地方卫视", "江苏卫视"}, {"地方卫视", "江西卫视"}, {"地方卫视", "安徽卫视"}, {"地方卫视", "浙江卫视"},
        {"地方卫视", "湖北卫视"}, {"地方卫视", "湖南卫视"}, {"地方卫视", "福建卫视"}, {"地方卫视", "广东卫视"},
        {"地方卫视", "广西卫视"}, {"地方卫视", "海南卫视"}, {"地方卫视", "贵州卫视"}, {"地方卫视", "四川卫视"},
        {"地方卫视", "云南卫视"}, {"地方卫视", "甘肃卫视"}, {"地方卫视", "宁夏卫视"}, {"地方卫视", "陕西卫视"},
        {"地方卫视", "黑龙卫视"}, {"地方卫视", "吉林卫视"}, {"地方卫视", "辽宁卫视"}, {"地方卫视", "内蒙卫视"},
        {"地方卫视", "青海卫视"}, {"地方卫视", "西藏卫视"}, {"地方卫视", "新疆卫视"}, {"地方卫视", "......赤"},
        {"地方卫视", "......橙"}, {"地方卫视", "......黄"}, {"地方卫视", "......绿"}, {"地方卫视", "......青"},
        {"地方卫视", "......蓝"}, {"地方卫视", "......紫"}, {"地方卫视", "壹"},       {"地方卫视", "贰"},
        {"地方卫视", "叁"},       {"地方卫视", "肆"},       {"地方卫视", "伍"},       {"地方卫视", "陆"},
        {"地方卫视", "柒"},       {"地方卫视", "点播引擎"}, {"地方卫视", "软件升级"}, {"地方卫视", "作者频道"},
        {"附加功能", "关闭"},     {"附加功能", "最小"},     {"附加功能", "作者"},
    };
    std::vector<std::pair<std::string_view, std::string_view>> menu;
    for (const auto &item : main_window().menu) {
        menu.emplace_back(item.head, item.caption);
        // Every item must carry a selection handler.
        EXPECT_NE(item.selected, nullptr) << item.caption;
    }
    EXPECT_EQ(menu, expected);
}

TEST(Definitions, BoundEventsOfEachWindow) {
    using enum EventKind;
    using Events = std::set<std::pair<std::string_view, EventKind>>;
    // A binding with an empty control name belongs to the window itself, here for its creation
    // event; being a set, only membership counts, not order.
    const Events main = {
        {"", Created},
        {"按钮1", Clicked},
        {"按钮2", Clicked},
        {"按钮3", Clicked},
        {"按钮4", Clicked},
        {"按钮5", Clicked},
        {"按钮6", Clicked},
        {"按钮7", Clicked},
        {"按钮8", Clicked},
        {"按钮9", Clicked},
        {"按钮10", Clicked},
        {"按钮11", Clicked},
        {"按钮12", Clicked},
        {"按钮13", Clicked},
        {"按钮14", Clicked},
        {"按钮15", Clicked},
        {"按钮16", Clicked},
        {"按钮17", Clicked},
        {"按钮18", Clicked},
        {"按钮27", Clicked},
        {"按钮28", Clicked},
        {"按钮30", Clicked},
        {"透明标签1", LeftButtonDown},
        {"透明标签2", LeftButtonDown},
        {"日期", LeftButtonDown},
        {"透明标签7", LeftButtonDown},
        {"按钮19", Clicked},
        {"按钮20", Clicked},
        {"按钮21", Clicked},
        {"按钮22", Clicked},
        {"按钮23", Clicked},
        {"按钮24", Clicked},
        {"按钮25", Clicked},
        {"按钮26", Clicked},
        {"按钮29", Clicked},
        {"按钮31", Clicked},
        {"编辑框1", GotFocus},
        {"编辑框2", GotFocus},
        {"编辑框3", GotFocus},
        {"时钟1", Periodic},
    };
    // The notice board binds only its creation, two label presses and its timer.
    const Events notice = {
        {"", Created}, {"透明标签1", LeftButtonDown}, {"透明标签2", LeftButtonDown}, {"时钟1", Periodic}};
    const Events remote = {
        {"", Created},     {"上网", Clicked}, {"广播", Clicked},        {"报纸", Clicked},        {"音乐", Clicked},
        {"推荐", Clicked}, {"退出", Clicked}, {"公告", LeftButtonDown}, {"日期", LeftButtonDown}, {"时钟1", Periodic},
    };
    EXPECT_EQ(bound_events(main_window()), main);
    EXPECT_EQ(bound_events(notice_board_window()), notice);
    EXPECT_EQ(bound_events(remote_control_window()), remote);
    // Because bound_events collapses duplicates, a set smaller than the binding list means one
    // control and event kind were bound twice.
    for (const WindowDef *w : window_catalogue())
        EXPECT_EQ(w->bindings.size(), bound_events(*w).size()) << w->id << ": an event bound twice";
}

TEST(Definitions, SecondaryWindowControls) {
    // The two secondary windows' tables are local and checked with the same helpers as the main
    // window.
    const Placement notice[] = {
        {"透明标签1", K::TransparentLabel, 0, 24, 150, 20, "智 能 公 告", true},
        {"透明标签2", K::TransparentLabel, 8, 56, 134, 120, "", true},
        {"标签1", K::Label, 16, 192, 32, 17, "100", true},
        {"透明标签3", K::TransparentLabel, 56, 192, 80, 16, "秒后自动关闭", true},
        {"时钟1", K::Timer, 184, 120, 32, 32, "", false},
        {"气球提示框1", K::BalloonTips, 224, 128, 32, 24, "", false},
    };
    const Look notice_looks[] = {
        {"透明标签1", 0, E::DarkShadow, 0xFF0000, std::nullopt, C, false, {"宋体", 14, 700}, P::BlueArrow},
        {"透明标签2", 0, E::None, 0xFFFF00, std::nullopt, L, true, kDefault, P::PinkArrow},
        {"标签1", 1, E::None, 0x00FF00, 0x000000, C, false, kDefault, P::Arrow},
        {"透明标签3", 0, E::DarkShadow, 0x00FF00, std::nullopt, C, false, kDefault, P::Arrow},
    };
    // Each of the six remote buttons is captioned with its own name.
    const Placement remote[] = {
        {"日期", K::TransparentLabel, 16, 16, 150, 90, "", true},   {"time", K::Label, 184, 16, 120, 23, "", true},
        {"上网", K::Button, 320, 16, 50, 23, "上网", true},         {"广播", K::Button, 376, 16, 50, 23, "广播", true},
        {"报纸", K::Button, 432, 16, 50, 23, "报纸", true},         {"音乐", K::Button, 488, 16, 50, 23, "音乐", true},
        {"推荐", K::Button, 544, 16, 50, 23, "推荐", true},         {"退出", K::Button, 600, 16, 50, 23, "退出", true},
        {"公告", K::TransparentLabel, 184, 64, 469, 36, "", true},  {"时钟1", K::Timer, 64, 16, 40, 40, "", false},
        {"气球提示框1", K::BalloonTips, 16, 16, 40, 40, "", false},
    };
    const Look remote_looks[] = {
        {"日期", 0, E::None, 0xFF0000, std::nullopt, C, true, kDefault, P::PinkSquare},
        {"time", 1, E::DarkShadow, 0x00FF00, 0x000000, C, false, {"Arial Black", 16, 700}, P::BlueArrow},
        {"公告", 0, E::None, 0xFFFF00, std::nullopt, L, true, {"宋体", 12, 400}, P::PinkArrow},
    };
    expect_placements(notice_board_window(), notice);
    expect_looks(notice_board_window(), notice_looks);
    expect_placements(remote_control_window(), remote);
    expect_looks(remote_control_window(), remote_looks);
    expect_standard_buttons(remote_control_window());
    // Both secondary timers are defined with period 0, unlike the main window's 1000 ms, so they
    // only tick once their window sets a period.
    EXPECT_EQ(find_control(notice_board_window(), "时钟1")->timer_period_ms, 0);
    EXPECT_EQ(find_control(remote_control_window(), "时钟1")->timer_period_ms, 0);
    // rounded_corner is checked at the notice board's 150×220 and the remote control's 672×123
    // sizes, plus 300×100, giving 30, 24 and 20.
    EXPECT_EQ(rounded_corner(150, 220), 30);
    EXPECT_EQ(rounded_corner(672, 123), 24);
    EXPECT_EQ(rounded_corner(300, 100), 20);
}

// Invariants for every window in the catalogue: unique control names, bindings that name existing
// controls, exactly one creation binding, and a stacking order that holds each drawn control once.
TEST(Definitions, NamesUniqueBindingsResolveStackingComplete) {
    for (const WindowDef *w : window_catalogue()) {
        std::set<std::string_view> names;
        for (const auto &c : w->controls)
            EXPECT_TRUE(names.insert(c.name).second) << w->id << "/" << c.name;
        for (const auto &b : w->bindings) {
            EXPECT_NE(b.handler, nullptr) << w->id << "/" << b.control;
            // An empty control name binds the window itself, so it is not looked up among the
            // controls.
            if (!b.control.empty()) {
                EXPECT_TRUE(names.count(b.control)) << w->id << "/" << b.control;
            }
        }
        EXPECT_EQ(std::count_if(w->bindings.begin(), w->bindings.end(),
                                [](const Binding &b) { return b.kind == EventKind::Created; }),
                  1)
            << w->id;
        std::set<std::string_view> stacked(w->stacking.begin(), w->stacking.end());
        // A set smaller than the list means some control is stacked twice.
        EXPECT_EQ(stacked.size(), w->stacking.size()) << w->id;
        for (const auto &c : w->controls) {
            // Timers, balloon tips and menu stylers must be absent from the stacking, and every
            // other control must appear exactly once.
            const bool component =
                c.kind == ControlKind::Timer || c.kind == ControlKind::BalloonTips || c.kind == ControlKind::MenuStyler;
            EXPECT_EQ(stacked.count(c.name), component ? 0u : 1u) << w->id << "/" << c.name;
        }
    }
    const auto &stack = main_window().stacking;
    // 56 is the main window's 59 controls less its three components.
    EXPECT_EQ(stack.size(), 56u);
    EXPECT_EQ(stack[0], "虚拟显卡");
    EXPECT_EQ(stack[2], "封面");
    EXPECT_EQ(stack[3], "超文本浏览框1");
    EXPECT_EQ(stack.back(), "按钮17");
}

// Window-level properties, one case per window, each labelled with the window id through
// SCOPED_TRACE.
TEST(Definitions, WindowProperties) {
    const struct {
        const WindowDef &window;
        std::string_view caption; // the main window's ends in an account number
        int width, height;
        std::optional<std::uint32_t> background; // none: the toolkit's default
        bool background_picture, minimise, maximise, taskbar, on_top;
        Shape shape;
        bool drag_anywhere, esc_closes;
    } cases[] = {
        {main_window(), "QQ：", 671, 420, std::nullopt, true, true, false, true, false, Shape::Rectangle, true, true},
        {notice_board_window(), "智能云公告栏", 150, 220, 0x000080, false, false, false, true, true,
         Shape::RoundedRectangle, false, false},
        {remote_control_window(), "电视机遥控器", 672, 123, 0x000000, false, false, false, true, false,
         Shape::RoundedRectangle, true, true},
    };
    for (const auto &c : cases) {
        const WindowDef &w = c.window;
        SCOPED_TRACE(w.id);
        // The main window's caption is matched as this prefix followed by a non-empty run of
        // digits, not as an exact string.
        if (c.caption == "QQ：") {
            ASSERT_TRUE(w.caption.starts_with(c.caption)) << w.caption;
            // For a caption of the prefix followed by "12345", number is "12345".
            const auto number = w.caption.substr(c.caption.size());
            EXPECT_FALSE(number.empty());
            EXPECT_TRUE(std::all_of(number.begin(), number.end(), [](char d) { return d >= '0' && d <= '9'; }))
                << w.caption;
        } else {
            EXPECT_EQ(w.caption, c.caption);
        }
        EXPECT_EQ((std::array{w.width, w.height}), (std::array{c.width, c.height}));
        EXPECT_EQ(hex(w.background), c.background);
        // Only whether a background picture is set is compared, not which one.
        EXPECT_EQ(!w.background_picture.empty(), c.background_picture);
        // Every window must have an icon.
        EXPECT_FALSE(w.icon.empty());
        EXPECT_EQ(w.minimize_allowed, c.minimise);
        EXPECT_EQ(w.maximize_allowed, c.maximise);
        EXPECT_EQ(w.in_taskbar, c.taskbar);
        EXPECT_EQ(w.always_on_top, c.on_top);
        EXPECT_EQ(w.shape, c.shape);
        EXPECT_EQ(w.drag_anywhere, c.drag_anywhere);
        EXPECT_EQ(w.esc_closes, c.esc_closes);
    }
}

} // namespace
} // namespace tv::app
