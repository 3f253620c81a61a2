// The model's own rules that the conformance suite does not reach through a toolkit: which
// write-backs it refuses, and which controls lie hidden under a browser.
#include "core/gbk_convert.h"
#include "ui/model/ui_model.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace tv::ui;

// A browser over a picture it covers whole and a label it covers in part; a button above the
// browser; a field left out of the stacking, so beneath everything.
constexpr std::array kControls = {
    ControlDef{.name = "field", .kind = ControlKind::EditBox, .left = 10, .top = 10, .width = 20, .height = 20},
    ControlDef{.name = "web", .kind = ControlKind::Browser, .left = 0, .top = 0, .width = 100, .height = 80},
    ControlDef{.name = "picture", .kind = ControlKind::PictureBox, .left = 20, .top = 20, .width = 30, .height = 30},
    ControlDef{.name = "edge", .kind = ControlKind::Label, .left = 90, .top = 10, .width = 20, .height = 20},
    ControlDef{.name = "go", .kind = ControlKind::Button, .left = 40, .top = 40, .width = 20, .height = 20},
    ControlDef{.name = "day", .kind = ControlKind::DateBox, .left = 0, .top = 90, .width = 100, .height = 20},
};
// The stacking lists the topmost control first, so "go" lies above "web" and everything after
// "web" lies beneath it; "day" starts at top 90, below the browser's bottom edge at 80, so it is
// never covered.
constexpr std::array<std::string_view, 5> kStacking = {"go", "web", "picture", "edge", "day"};
constexpr WindowDef kWindow{
    .id = "w", .caption = "w", .width = 200, .height = 120, .controls = kControls, .stacking = kStacking};
constexpr std::array<const WindowDef *, 1> kCatalogue = {&kWindow};

class UiModelTest : public ::testing::Test {
protected:
    // Each test gets a fresh fixture with window "w" already open, so no write-back or resize
    // carries over from another test.
    void SetUp() override { model_.open("w", Size{1024, 768}, tv::DateTime{2016, 1, 28, 9, 0, 0}); }
    UiModel model_{kCatalogue};
};

TEST_F(UiModelTest, WriteBacksTakeOnlyWhatTheKindAndTheWindowSystemCanChange) {
    // Set to something other than the open date, so the check after the loop shows the pick was
    // stored.
    const tv::DateTime day{2020, 3, 1, 9, 0, 0};
    const struct {
        const char *change;
        std::function<bool(UiModel &)> write_back;
        bool taken;
    } cases[] = {
        {"text typed in an edit box", [](UiModel &m) { return m.text_typed("w", "field", "7"); }, true},
        {"text typed in a button", [](UiModel &m) { return m.text_typed("w", "go", "7"); }, false},
        {"a date picked in the date box", [&](UiModel &m) { return m.date_picked("w", "day", day); }, true},
        {"a date picked in an edit box", [&](UiModel &m) { return m.date_picked("w", "field", day); }, false},
        {"a move",
         [](UiModel &m) {
             // Only the origin moves; the window keeps its defined 200 x 120, as the rect check
             // below expects.
             return m.window_moved("w", Point{3, 4});
         },
         true},
        {"minimised", [](UiModel &m) { return m.window_state_changed("w", kMinimised); }, true},
        {"maximised, though the definition does not offer it",
         [](UiModel &m) { return m.window_state_changed("w", kMaximised); }, true},
        {"restored", [](UiModel &m) { return m.window_state_changed("w", kNormal); }, true},
        {"centred is no state of the window system", [](UiModel &m) { return m.window_state_changed("w", kCentred); },
         false},
    };
    // Every case runs on the same model in order, so the checks after the loop see all accepted
    // write-backs at once.
    for (const auto &c : cases)
        EXPECT_EQ(c.write_back(model_), c.taken) << c.change;
    EXPECT_EQ(model_.text("w", "field"), "7");
    EXPECT_EQ(model_.text("w", "go"), "") << "the refused text left the button as it was";
    EXPECT_EQ(model_.date_value("w", "day"), day);
    EXPECT_EQ(model_.window_rect("w"), (Rect{3, 4, 200, 120}));
    // Restored comes after maximised and the refused centred changes nothing, so the final state
    // is normal.
    EXPECT_EQ(model_.window_state("w"), kNormal);

    // After close, write-backs to known names return false instead of throwing.
    model_.close("w");
    EXPECT_FALSE(model_.text_typed("w", "field", "8")) << "a closed window takes nothing";
    EXPECT_FALSE(model_.window_moved("w", Point{}));
    // A name the definition lacks still throws on a closed window, so an unknown control is told
    // apart from a closed one.
    EXPECT_THROW(model_.text_typed("w", "nothing", "8"), UnknownName);
}

// The changes build on one another: width 40 spans 0..40 and misses the picture's right edge at
// 50. Width 110 spans 0..110 and covers both the picture (20..50) and the label (90..110) whole.
TEST_F(UiModelTest, UnderBrowserOnlyWhereAShownBrowserAboveCoversTheControlWhole) {
    const struct {
        const char *step;
        std::function<void(UiModel &)> change;
        bool picture, edge, field, go;
    } cases[] = {
        {"as defined", [](UiModel &) {}, true, false, true, false},
        {"the browser narrowed off the picture", [](UiModel &m) { m.set_width("w", "web", 40); }, false, false, true,
         false},
        {"the browser widened over the label", [](UiModel &m) { m.set_width("w", "web", 110); }, true, true, true,
         false},
        {"the browser hidden", [](UiModel &m) { m.set_visible("w", "web", false); }, false, false, false, false},
    };
    for (const auto &c : cases) {
        // Applied on top of every earlier step, never on a freshly opened window.
        c.change(model_);
        EXPECT_EQ(model_.under_browser("w", "picture"), c.picture) << c.step;
        EXPECT_EQ(model_.under_browser("w", "edge"), c.edge) << c.step;
        // The field (10..30 each way) lies wholly inside the browser's area until the browser is
        // hidden.
        EXPECT_EQ(model_.under_browser("w", "field"), c.field) << c.step << ": left out of the stacking, so beneath";
        EXPECT_EQ(model_.under_browser("w", "go"), c.go) << c.step << ": above the browser";
    }
    model_.close("w");
    // On a closed window this returns false instead of throwing.
    EXPECT_FALSE(model_.under_browser("w", "picture")) << "a closed window has nothing hidden";
}

} // namespace
