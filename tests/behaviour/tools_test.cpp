// The tool launchers and the lucky-number picker.
#include "app/window_definitions.h"
#include "tools_panel/lucky_numbers.h"

#include "../support/portal_fixture.h"

#include <gtest/gtest.h>

namespace tv::tools_panel {
namespace {

using tv::testing::Portal;

// Every case builds its own portal with the main window loaded, so launcher records and window
// flags do not carry over between cases.
struct Started : Portal {
    Started() : Portal(app::window_catalogue()) { ui.load_window(kMainWindow); }
};

TEST(Launchers, StopBeingOnTopThenStartTheirTool) {
    const struct {
        std::string_view button;
        std::string command_line;
    } cases[] = {
        {"按钮19", "calc"},   {"按钮20", "winchat"}, {"按钮21", "osk"},      {"按钮22", "msconfig"},
        {"按钮23", "dxdiag"}, {"按钮24", "mspaint"}, {"按钮25", "sndrec32"}, {"按钮26", "charmap"},
    };
    for (const auto &c : cases) {
        Started p;
        // Set first, so the click can be seen to clear it before the tool starts.
        p.ui.set_always_on_top(kMainWindow, true);
        p.ui.click(kMainWindow, c.button);
        EXPECT_FALSE(p.ui.always_on_top(kMainWindow)) << c.button;
        EXPECT_EQ(p.launcher.started, std::vector<std::string>{c.command_line}) << c.button;
    }
}

TEST(Launchers, RepeatedClicksStartRepeatedlyAndFailuresShowNothing) {
    Started p;
    // Every start reports failure, yet each click still tries again. Always-on-top was never set
    // here, and the clicks leave it off.
    p.launcher.result = false;
    p.ui.click(kMainWindow, "按钮19");
    p.ui.click(kMainWindow, "按钮19");
    EXPECT_EQ(p.launcher.started, (std::vector<std::string>{"calc", "calc"}));
    EXPECT_FALSE(p.ui.always_on_top(kMainWindow));
}

TEST(Launchers, SettingsLeaveAlwaysOnTopAlone) {
    Started p;
    p.ui.set_always_on_top(kMainWindow, true);
    // 按钮29 starts the settings entry but, unlike 按钮19 to 按钮26, keeps the window on top.
    p.ui.click(kMainWindow, "按钮29");
    EXPECT_TRUE(p.ui.always_on_top(kMainWindow));
    EXPECT_EQ(p.launcher.started, std::vector<std::string>{"<settings>"});
}

TEST(LuckyNumbers, GeneratorSequences) {
    const struct {
        std::uint32_t state;
        std::array<int, 7> outputs;
        std::array<int, 7> digits;
    } cases[] = {
        {1, {41, 18467, 6334, 26500, 19169, 15724, 11478}, {1, 7, 4, 0, 9, 4, 8}},
        {0, {38, 7719, 21238, 2437, 8855, 11797, 8365}, {8, 9, 8, 7, 5, 7, 5}},
    };
    // Each digit is the last decimal digit of the matching output. From state 1, the outputs 41,
    // 18467 and 6334 give the digits 1, 7 and 4.
    for (const auto &c : cases) {
        std::uint32_t s = c.state;
        for (int expected : c.outputs)
            EXPECT_EQ(next_random(s), expected);
        // next_random advanced s, so s is reset to draw the same seven outputs again.
        s = c.state;
        EXPECT_EQ(draw_digits(s), c.digits);
    }
}

TEST(LuckyNumbers, SeedingInTheSameMillisecondDiffers) {
    LuckyState lucky;
    // The generator is set to the uptime plus the accumulator, 5000 + 0 at first. The second call
    // in the same millisecond gets 5000 + 236 = 5236, so equal uptimes still give different seeds.
    seed_from_uptime(lucky, 5000);
    EXPECT_EQ(lucky.generator, 5000u);
    EXPECT_EQ(lucky.accumulator, 236u);
    seed_from_uptime(lucky, 5000);
    EXPECT_EQ(lucky.generator, 5236u);
    EXPECT_EQ(lucky.accumulator, 452u);
    // The sum wraps at 32 bits: 0xFFFFFFF0 + 0x20 = 0x10.
    LuckyState wrap{0, 0xFFFFFFF0u};
    seed_from_uptime(wrap, 0x20);
    EXPECT_EQ(wrap.generator, 0x10u);
}

TEST(LuckyNumbers, APressFillsTheSevenBoxesInOrder) {
    Started p; // the virtual clock's uptime starts at 5000 ms
    for (auto box : kDigitBoxes)
        EXPECT_EQ(p.ui.text(kMainWindow, box), "");
    // Text typed in 编辑框4 does not change the draw.
    p.ui.type_text(kMainWindow, "编辑框4", "typed");
    p.ui.click(kMainWindow, "按钮31");
    // The first press seeds with uptime 5000 plus an accumulator of 0, so the boxes must match
    // draw_digits from state 5000.
    std::uint32_t s = 5000;
    const auto digits = draw_digits(s);
    for (std::size_t i = 0; i < kDigitBoxes.size(); ++i)
        EXPECT_EQ(p.ui.text(kMainWindow, kDigitBoxes[i]), std::string(1, char('0' + digits[i])));
    p.ui.click(kMainWindow, "按钮31"); // same millisecond: different seed
    // 452 is the accumulator after two seedings (236, then 452), which shows the second press
    // seeded again.
    EXPECT_EQ(lucky_state(p.ctx).accumulator, 452u);
}

} // namespace
} // namespace tv::tools_panel
