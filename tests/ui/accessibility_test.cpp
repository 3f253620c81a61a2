// What assistive technologies read from the controls through ATK (the bridge to AT-SPI is not
// needed for it): roles and names from the definitions, names that follow captions, and the press
// action of labels that act on a press. Runs under a private Xvfb; skipped when there is none.
#include "core/gbk_convert.h"
#include "recording_context.h"
#include "ui/gtk/gtk_ui.h"
#include "ui/gtk/widgets/date_box.h"
#include "xvfb_display.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/window.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace tv::ui;
using tv::Context;
using tv::test::record_press;

// Nine controls, one of each use the tests check: "title", "link" and "plain" have captions,
// "clock", "cover", "hour", "day" and "picture" have only an accessible_name, and "go" is the one
// button.
constexpr std::array kControls = {
    ControlDef{.name = "title", .kind = ControlKind::Label, .width = 60, .height = 20, .caption = "标题"},
    ControlDef{
        .name = "clock", .kind = ControlKind::Label, .top = 20, .width = 60, .height = 20, .accessible_name = "时钟"},
    ControlDef{
        .name = "cover", .kind = ControlKind::Label, .top = 40, .width = 60, .height = 20, .accessible_name = "封面图"},
    ControlDef{
        .name = "link", .kind = ControlKind::TransparentLabel, .top = 60, .width = 60, .height = 20, .caption = "出品"},
    ControlDef{
        .name = "plain", .kind = ControlKind::TransparentLabel, .top = 80, .width = 60, .height = 20, .caption = "时"},
    ControlDef{.name = "hour",
               .kind = ControlKind::EditBox,
               .left = 70,
               .width = 25,
               .height = 24,
               .accessible_name = "关机时刻：时"},
    ControlDef{.name = "day",
               .kind = ControlKind::DateBox,
               .left = 70,
               .top = 30,
               .width = 152,
               .height = 24,
               .accessible_name = "关机日期"},
    ControlDef{.name = "picture",
               .kind = ControlKind::PictureBox,
               .left = 70,
               .top = 60,
               .width = 40,
               .height = 40,
               .accessible_name = "动画"},
    ControlDef{.name = "go",
               .kind = ControlKind::Button,
               .left = 120,
               .top = 60,
               .width = 60,
               .height = 24,
               .caption = "开始"},
};
// All nine control names appear here once, in the same order as kControls.
constexpr std::array<std::string_view, 9> kStacking = {"title", "clock", "cover",   "link", "plain",
                                                       "hour",  "day",   "picture", "go"};
// Presses on "title" drag the window; "link" acts on its press; "plain" has nothing to do.
constexpr std::array kBindings = {
    Binding{"title", EventKind::LeftButtonDown, record_press},
    Binding{"link", EventKind::LeftButtonDown, record_press},
};
// The caption is what the first test expects as the toplevel's accessible name. drag_anywhere is
// set, and under it the bound "title" label still shows no press action.
constexpr WindowDef kWindow{.id = "main",
                            .caption = "窗口标题",
                            .width = 240,
                            .height = 120,
                            .background = rgb(0x000080),
                            .drag_anywhere = true,
                            .controls = kControls,
                            .stacking = kStacking,
                            .bindings = kBindings};
// The single window GtkUi is built from; load_window("main") finds it by its id.
constexpr std::array<const WindowDef *, 1> kCatalogue = {&kWindow};

// gtk_widget_get_accessible returns the ATK object that belongs to the widget, so callers here
// take no reference and release nothing.
AtkObject *accessible(Gtk::Widget *widget) {
    return gtk_widget_get_accessible(widget->gobj());
}

// ATK returns null for a missing name or description, so a missing text and an empty one both
// compare equal to "".
std::string text_of(const char *text) {
    return text == nullptr ? std::string() : std::string(text);
}

// An object without the AtkAction interface counts as 0, so "no interface" and "no actions" meet
// the same expectation.
int action_count(AtkObject *object) {
    return ATK_IS_ACTION(object) ? atk_action_get_n_actions(ATK_ACTION(object)) : 0;
}

// Each test gets a new GtkUi with "main" loaded and mapped; presses bound with record_press show
// up in ctx_.log.
class AccessibilityTest : public ::testing::Test {
protected:
    // GTEST_SKIP only returns from SetUp, so TearDown still runs with ui_ null and assets_ empty;
    // it checks both.
    void SetUp() override {
        std::string why_not;
        if (!tv::test::gtk_test_display(why_not))
            GTEST_SKIP() << "no display for GTK: " << why_not;
        // The process id in the name keeps separate test processes out of each other's asset
        // folders.
        assets_ = std::filesystem::temp_directory_path() / ("accessibility_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(assets_);
        ui_ = std::make_unique<GtkUi>(kCatalogue, assets_);
        ui_->set_context(ctx_);
        ui_->load_window("main");
        // Pumps the main loop until the toplevel is mapped; the result is not checked.
        wait_until([&] { return ui_->toplevel("main")->get_mapped(); });
    }
    // The window is destroyed only if it is still open, because a test may already have asked for
    // that.
    void TearDown() override {
        if (ui_ && ui_->is_open("main"))
            ui_->request_destroy("main");
        ui_.reset();
        if (!assets_.empty())
            std::filesystem::remove_all(assets_);
    }
    // Returns whether the condition held before pump_until stopped pumping ui_'s messages.
    bool wait_until(const std::function<bool()> &condition) { return tv::test::pump_until(*ui_, condition); }
    // The control's own widget.
    AtkObject *control(std::string_view name) { return accessible(ui_->build_widget("main", name)); }

    // Removed in TearDown after ui_ is reset.
    std::filesystem::path assets_;
    // TearDown resets this itself, so it is gone before ctx_, which is declared after it and would
    // otherwise be destroyed first.
    std::unique_ptr<GtkUi> ui_;
    Context ctx_;
};

// One row per control. ATK_ROLE_INVALID means the role is not checked, and a negative action count
// means the count is not checked.
TEST_F(AccessibilityTest, ControlsHaveRolesNamesAndPressActionsFromTheirDefinitions) {
    struct Case {
        const char *control;
        AtkRole role;
        const char *name;
        const char *description;
        int actions;
    };
    // A control's name is its caption when it has one and its accessible_name otherwise; no
    // control has a description before its caption changes.
    const Case cases[] = {
        {"title", ATK_ROLE_LABEL, "标题", "", 0}, // bound, but a press drags the window
        {"clock", ATK_ROLE_LABEL, "时钟", "", 0}, // no caption yet: the definition's name
        {"cover", ATK_ROLE_LABEL, "封面图", "", 0},
        {"link", ATK_ROLE_LABEL, "出品", "", 1},
        {"plain", ATK_ROLE_LABEL, "时", "", 0},
        {"hour", ATK_ROLE_TEXT, "关机时刻：时", "", -1}, // edit boxes keep GTK's own actions
        {"day", ATK_ROLE_INVALID, "关机日期", "", -1},
        {"picture", ATK_ROLE_IMAGE, "动画", "", 0},
        {"go", ATK_ROLE_PUSH_BUTTON, "开始", "", -1},
    };
    for (const Case &c : cases) {
        AtkObject *object = control(c.control);
        // The date box's role is left unchecked.
        if (c.role != ATK_ROLE_INVALID) {
            EXPECT_EQ(atk_object_get_role(object), c.role) << c.control;
        }
        EXPECT_EQ(text_of(atk_object_get_name(object)), c.name) << c.control;
        EXPECT_EQ(text_of(atk_object_get_description(object)), c.description) << c.control;
        // Edit boxes and buttons bring GTK's own actions, so only labels and the picture are
        // counted.
        if (c.actions >= 0) {
            EXPECT_EQ(action_count(object), c.actions) << c.control;
        }
    }
    EXPECT_EQ(text_of(atk_object_get_name(accessible(ui_->toplevel("main")))), "窗口标题");
}

TEST_F(AccessibilityTest, DateBoxPartsAreNamed) {
    // The accessible parts are reached through the DateBox type; the ASSERT stops the test if
    // "day" is built as another widget.
    auto *box = dynamic_cast<tv::ui::gtk::DateBox *>(ui_->build_widget("main", "day"));
    ASSERT_NE(box, nullptr);
    const std::vector<std::string> names = {
        text_of(atk_object_get_name(accessible(&box->field()))),
        text_of(atk_object_get_name(accessible(&box->up_button()))),
        text_of(atk_object_get_name(accessible(&box->down_button()))),
    };
    EXPECT_EQ(names, (std::vector<std::string>{"关机日期", "后一天", "前一天"}));
}

TEST_F(AccessibilityTest, LabelNamesFollowTheirCaptions) {
    AtkObject *clock = control("clock");
    std::vector<std::string> changes;
    // The unary plus turns the captureless lambda into a plain function pointer for G_CALLBACK.
    // Each notification appends the name the object has at that moment.
    const gulong handler = g_signal_connect(
        clock, "notify::accessible-name", G_CALLBACK(+[](GObject *object, GParamSpec *, gpointer data) {
            static_cast<std::vector<std::string> *>(data)->push_back(text_of(atk_object_get_name(ATK_OBJECT(object))));
        }),
        &changes);
    struct Step {
        const char *caption;
        const char *name;
        const char *description;
    };
    // While a caption is shown it is the name, and the definition's name moves to the description.
    // Clearing the caption moves it back.
    const Step steps[] = {
        {"12:00:01", "12:00:01", "时钟"}, // the caption, and what it is
        {"12:00:01", "12:00:01", "时钟"}, // the same caption again: no change announced
        {"12:00:02", "12:00:02", "时钟"},
        {"", "时钟", ""}, // empty again: the definition's name
    };
    for (const Step &s : steps) {
        // set_text takes GBK text, so each UTF-8 caption is converted first.
        ui_->set_text("main", "clock", tv::gbk_from_utf8(s.caption));
        EXPECT_EQ(text_of(atk_object_get_name(clock)), s.name) << s.caption;
        EXPECT_EQ(text_of(atk_object_get_description(clock)), s.description) << s.caption;
    }
    // Disconnected before the comparison and before changes, which the handler writes into, goes
    // out of scope.
    g_signal_handler_disconnect(clock, handler);
    // Four steps give three notifications, because repeating the same caption raised none.
    EXPECT_EQ(changes, (std::vector<std::string>{"12:00:01", "12:00:02", "时钟"}));
}

// The label's single action is named "click". Index 1 is out of range and fails. Index 0 is
// accepted, but the press only runs on a later main loop pass.
TEST_F(AccessibilityTest, PressActionRaisesThePressFromTheMainLoop) {
    AtkObject *link = control("link");
    ASSERT_TRUE(ATK_IS_ACTION(link));
    EXPECT_EQ(text_of(atk_action_get_name(ATK_ACTION(link), 0)), "click");
    EXPECT_FALSE(atk_action_do_action(ATK_ACTION(link), 1));
    ASSERT_TRUE(atk_action_do_action(ATK_ACTION(link), 0));
    // do_action has returned, but the press must not have run yet.
    EXPECT_TRUE(ctx_.log.empty()) << "the press ran inside the request";
    EXPECT_TRUE(wait_until([&] { return !ctx_.log.empty(); }));
    EXPECT_EQ(ctx_.log, (std::vector<std::string>{"press link"}));

    // A label without a press of its own refuses the action.
    AtkObject *plain = control("plain");
    // The && stops before ATK_ACTION is applied to an object without the interface; either no
    // interface or a refused action passes.
    EXPECT_FALSE(ATK_IS_ACTION(plain) && atk_action_do_action(ATK_ACTION(plain), 0));
}

// A press accepted just before the window is destroyed must be dropped, not run against the window
// that is gone.
TEST_F(AccessibilityTest, PressActionPendingWhenTheWindowGoesDoesNothing) {
    ASSERT_TRUE(atk_action_do_action(ATK_ACTION(control("link")), 0));
    ui_->request_destroy("main");
    // About 100 ms of pumping, 50 rounds of 2 ms, gives a queued press time to run if it were
    // still pending.
    for (int i = 0; i < 50; ++i) {
        ui_->pump_messages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(ctx_.log.empty());
}

} // namespace
