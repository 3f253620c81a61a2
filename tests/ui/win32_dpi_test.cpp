// Win32Ui at a screen density above 96 dpi, under Wine with its display set to that density
// (wine-test, TV_WINE_DPI): the windows and controls are laid out at the definitions' sizes times
// the scale, their fonts grow with it, and what handlers read (the model) stays in 96-dpi units.
// TV_EXPECTED_SCALE_PERCENT states the scale the test run was given (100 for 96 dpi, 150 for 144,
// 200 for 192). A wrapped label taller in lines than its box (the calendar's seven in 88 pixels)
// shows every line at each density.
#include "recording_context.h"
#include "ui/win32/win32_ui.h"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <windows.h>

namespace {

using namespace tv::ui;

constexpr std::array kControls = {
    ControlDef{.name = "caption",
               .kind = ControlKind::Label,
               .left = 10,
               .top = 10,
               .width = 120,
               .height = 20,
               .caption = "频道选择",
               .font = Font{"宋体", 16, 700}},
    ControlDef{
        .name = "go", .kind = ControlKind::Button, .left = 20, .top = 40, .width = 64, .height = 24, .caption = "关闭"},
    // As the calendar: seven lines in 88 pixels, wrapped, in the default font; the seventh is
    // the only one with text at its right end.
    ControlDef{.name = "calendar",
               .kind = ControlKind::Label,
               .left = 10,
               .top = 70,
               .width = 150,
               .height = 88,
               .caption = "一\r\n二\r\n三\r\n四\r\n五\r\n六\r\n七七七七七七七七七七",
               .text_color = rgb(0xFF0000),
               .back_color = rgb(0x000000),
               .word_wrap = true},
};
constexpr std::array<std::string_view, 3> kStacking = {"go", "caption", "calendar"};
constexpr WindowDef kWindow{.id = "dense",
                            .caption = "密",
                            .width = 200,
                            .height = 170,
                            .shape = Shape::RoundedRectangle,
                            .controls = kControls,
                            .stacking = kStacking};
constexpr std::array<const WindowDef *, 1> kCatalogue = {&kWindow};

int expected_percent() {
    const char *value = std::getenv("TV_EXPECTED_SCALE_PERCENT");
    return value == nullptr ? 100 : std::atoi(value);
}

RECT client_rect_in_parent(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT *>(&r), 2);
    return r;
}

TEST(Win32Dpi, WindowsAndControlsScaleWhileTheModelKeepsDefinitionUnits) {
    const int percent = expected_percent();
    const auto scaled = [percent](int v) { return v * percent / 100; };
    Win32Ui ui(kCatalogue, "nonexistent-assets");
    tv::Context ctx;
    ctx.ui = &ui;
    ui.set_context(ctx);
    ui.load_window("dense");
    ui.pump_messages();

    HWND top = ui.toplevel("dense");
    ASSERT_NE(top, nullptr);
    RECT window;
    GetWindowRect(top, &window);
    EXPECT_EQ(window.right - window.left, scaled(200));
    EXPECT_EQ(window.bottom - window.top, scaled(170));
    const Rect logical = ui.window_rect("dense");
    EXPECT_EQ(logical.width, 200);
    EXPECT_EQ(logical.height, 170);
    EXPECT_EQ(window.left, scaled(logical.left));

    const struct {
        const char *control;
        RECT expected;
    } cases[] = {
        {"caption", RECT{scaled(10), scaled(10), scaled(130), scaled(30)}},
        {"go", RECT{scaled(20), scaled(40), scaled(84), scaled(64)}},
    };
    for (const auto &c : cases) {
        const RECT r = client_rect_in_parent(ui.control_window("dense", c.control));
        EXPECT_EQ(r.left, c.expected.left) << c.control;
        EXPECT_EQ(r.top, c.expected.top) << c.control;
        EXPECT_EQ(r.right, c.expected.right) << c.control;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.control;
    }

    // The button's font: the default 12 px, scaled.
    auto font = reinterpret_cast<HFONT>(SendMessageW(ui.control_window("dense", "go"), WM_GETFONT, 0, 0));
    LOGFONTW described{};
    ASSERT_NE(GetObjectW(font, sizeof described, &described), 0);
    EXPECT_EQ(-described.lfHeight, scaled(12));

    // A move by a handler is in definition units; the window lands at the scaled place.
    ui.move_window("dense", Rect{40, 30, 200, 170});
    GetWindowRect(top, &window);
    EXPECT_EQ(window.left, scaled(40));
    EXPECT_EQ(window.top, scaled(30));
    EXPECT_EQ(ui.window_rect("dense"), (Rect{40, 30, 200, 170}));

    ui.request_destroy("dense");
    ui.pump_messages();
}

// The seventh line's text, drawn in red on black, reaches into the label's lowest seventh, right
// of the middle (where only the seventh line has text). Smoothed text has few pixels of the pure
// colour at 96 dpi: any clearly red one counts.
TEST(Win32Dpi, EveryLineOfALabelTallerThanItsBoxIsShown) {
    Win32Ui ui(kCatalogue, "nonexistent-assets");
    tv::Context ctx;
    ctx.ui = &ui;
    ui.set_context(ctx);
    ui.load_window("dense");
    ui.pump_messages();
    const HWND label = ui.control_window("dense", "calendar");
    ASSERT_NE(label, nullptr);
    RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ui.pump_messages();
    RECT box;
    GetClientRect(label, &box);
    HDC dc = GetDC(label);
    int red = 0;
    for (int y = box.bottom - box.bottom / 7; y < box.bottom; ++y)
        for (int x = box.right / 2; x < box.right; ++x)
            if (const COLORREF p = GetPixel(dc, x, y);
                GetRValue(p) > 0x80 && GetGValue(p) < 0x60 && GetBValue(p) < 0x60)
                ++red;
    ReleaseDC(label, dc);
    EXPECT_GT(red, 0) << "the seventh line is cut off at " << box.right << " x " << box.bottom;
    ui.request_destroy("dense");
    ui.pump_messages();
}

} // namespace
