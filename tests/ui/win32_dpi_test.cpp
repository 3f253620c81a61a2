// Win32Ui at a screen density above 96 dpi, under Wine with its display set to that density
// (wine-test, TV_WINE_DPI): the windows and controls are laid out at the definitions' sizes times
// the scale, their fonts grow with it, and what handlers read (the model) stays in 96-dpi units.
// TV_EXPECTED_SCALE_PERCENT states the scale the test run was given (150 for 144 dpi, 200 for 192).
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
};
constexpr std::array<std::string_view, 2> kStacking = {"go", "caption"};
constexpr WindowDef kWindow{.id = "dense",
                            .caption = "密",
                            .width = 200,
                            .height = 120,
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
    EXPECT_EQ(window.bottom - window.top, scaled(120));
    const Rect logical = ui.window_rect("dense");
    EXPECT_EQ(logical.width, 200);
    EXPECT_EQ(logical.height, 120);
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
    ui.move_window("dense", Rect{40, 30, 200, 120});
    GetWindowRect(top, &window);
    EXPECT_EQ(window.left, scaled(40));
    EXPECT_EQ(window.top, scaled(30));
    EXPECT_EQ(ui.window_rect("dense"), (Rect{40, 30, 200, 120}));

    ui.request_destroy("dense");
    ui.pump_messages();
}

} // namespace
