// Where the arrow keys move the focus on a toolkit without a rule of its own (Win32): the nearest
// control that way that overlaps the focused one, as GTK moves it.
#include "ui/focus_direction.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tv::ui {
namespace {

TEST(FocusDirection, TheArrowsGoToTheNearestControlThatWayThatOverlapsTheFocusedOne) {
    // Part of the main window: the browser, the two channel columns (64 x 23 on a 24 px pitch)
    // and two rows of the tools panel's buttons.
    const std::vector<Rect> places = {
        {0, 0, 504, 420},                       // 0 the browser
        {520, 48, 64, 23},  {520, 72, 64, 23},  // 1, 2: CCTV-1, CCTV-2
        {520, 240, 64, 23},                     // 3: CCTV-9
        {592, 48, 64, 23},  {592, 240, 64, 23}, // 4, 5: CCTV-10, 〓变形〓
        {72, 336, 77, 23},  {168, 336, 77, 23}, // 6, 7: 数学计算, 网络信使
        {72, 368, 77, 23},                      // 8: 电脑诊断
        {40, 430, 60, 20},  {110, 430, 60, 20}, // 9, 10: side by side under 8 and 6
    };
    struct Case {
        std::size_t from;
        Direction direction;
        std::optional<std::size_t> to;
    };
    const Case cases[] = {
        {1, Direction::Down, 2},
        {2, Direction::Up, 1},
        {1, Direction::Up, std::nullopt},
        {3, Direction::Down, std::nullopt},
        {1, Direction::Right, 4},
        {4, Direction::Left, 1},
        {4, Direction::Right, std::nullopt},
        {3, Direction::Right, 5},
        {1, Direction::Left, 0},
        // From the tall browser: of the column's buttons, the one nearest its middle height.
        {0, Direction::Right, 3},
        {6, Direction::Right, 7},
        {6, Direction::Down, 8},
        {8, Direction::Up, 6},
        {7, Direction::Left, 6},
        // Two below at the same height: the one whose middle is nearer the focused one's.
        {8, Direction::Down, 10},
    };
    for (const Case &c : cases)
        EXPECT_EQ(focus_toward(places, c.from, c.direction), c.to)
            << "from " << c.from << " toward " << static_cast<int>(c.direction);
}

} // namespace
} // namespace tv::ui
