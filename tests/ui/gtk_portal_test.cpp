// The portal's own main window on the GTK toolkit, driven through its real handlers with the fake
// platform: where the pointer goes after the views are switched and the picture box is hidden
// and shown, and the shutdown row's date box as the one-second tick reads it while a date is
// being typed. Runs under a private Xvfb; skipped when there is none.
#include "app/window_definitions.h"
#include "context/context.h"
#include "core/gbk_convert.h"
#include "gtk_test_support.h"
#include "ui/gtk/gtk_ui.h"
#include "ui/gtk/widgets/date_box.h"
#include "ui/gtk/widgets/painted_sheet.h"
#include "xvfb_display.h"

#include "../support/fake_platform.h"

#include <algorithm>
#include <functional>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tv {
namespace {

using test::stacked_control_at;
using ui::WindowDef;

const WindowDef &main_definition() {
    for (const WindowDef *def : app::window_catalogue())
        if (def->id == kMainWindow)
            return *def;
    throw std::logic_error("no main window in the catalogue");
}

// The whole portal on GTK with the fake platform; the clock is virtual, the timers real.
struct GtkPortal : testing::FakePlatform {
    GtkPortal()
        : FakePlatform(testing::kDefaultStart), ui(app::window_catalogue(), "/nonexistent-assets"), ctx(context(ui)) {
        ui.set_context(ctx);
    }
    ~GtkPortal() {
        if (ui.is_open(kMainWindow))
            ui.request_destroy(kMainWindow);
        ui.pump_messages();
    }
    GtkPortal(const GtkPortal &) = delete;
    GtkPortal &operator=(const GtkPortal &) = delete;
    GtkPortal(GtkPortal &&) = delete;
    GtkPortal &operator=(GtkPortal &&) = delete;

    ui::GtkUi ui;
    Context ctx;
};

class GtkPortalTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why_not;
        if (!test::gtk_test_display(why_not))
            GTEST_SKIP() << "no display for GTK: " << why_not;
        portal_ = std::make_unique<GtkPortal>();
        portal_->ui.load_window(kMainWindow);
        Gtk::Window *w = portal_->ui.toplevel(kMainWindow);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(wait_until([&] { return w->get_mapped(); }));
        settle();
    }
    void TearDown() override { portal_.reset(); }

    ui::GtkUi &ui() { return portal_->ui; }
    Gtk::Window &window() { return *ui().toplevel(kMainWindow); }

    // Lets messages flow until the condition holds, at most 5 s.
    bool wait_until(const std::function<bool()> &condition) { return tv::test::pump_until(ui(), condition); }
    void settle(int ms = 100) { test::pump_for(ui(), ms); }
    void key(guint keyval) {
        for (const GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE})
            gdk_test_simulate_key(window().get_window()->gobj(), -1, -1, keyval, GdkModifierType(0), type);
        settle(30);
    }
    int power_offs() const {
        return static_cast<int>(std::count_if(portal_->journal.entries.begin(), portal_->journal.entries.end(),
                                              [](const std::string &e) { return e.find("power") == 0; }));
    }

    std::unique_ptr<GtkPortal> portal_;
};

// The control that receives the pointer at a point of the window: the real pointer is moved
// there and GDK is asked which of its windows is under it, as it does to deliver a press (and,
// for a window shared by painted controls, which of them it shows there).
std::string control_under_pointer(ui::GtkUi &ui, const WindowDef &def, int x, int y) {
    std::map<Gtk::Widget *, std::string> placed;
    for (std::string_view name : def.stacking)
        if (Gtk::Widget *widget = test::control_placed(ui, def.id, name))
            placed[widget] = std::string(name);
    for (Gtk::Widget *w = test::placed_widget_at(test::move_pointer_to(ui, def.id, x, y)); w != nullptr;
         w = w->get_parent())
        if (const auto found = placed.find(w); found != placed.end())
            return found->second;
    return {};
}

TEST_F(GtkPortalTest, PointerGoesToTheControlOnTopAfterEveryHideAndShow) {
    const WindowDef &def = main_definition();
    const auto click = [&](const char *button) {
        return [this, button] { dynamic_cast<Gtk::Button *>(ui().build_widget(kMainWindow, button))->clicked(); };
    };
    // 按钮30 lies under the browser and the picture box: the user reaches it with the keyboard.
    const auto by_keyboard = [&](const char *button) {
        return [this, button] {
            ui().build_widget(kMainWindow, button)->grab_focus();
            key(GDK_KEY_space);
        };
    };
    const struct {
        const char *step;
        std::function<void()> act;
    } steps[] = {
        {"start-up", [] {}},
        {"tools view (按钮18)", click("按钮18")},
        {"picture box hidden (按钮27)", click("按钮27")},
        {"TV view (按钮28)", click("按钮28")},
        {"picture box shown under the browser (按钮30)", by_keyboard("按钮30")},
        {"tools view again (按钮18)", click("按钮18")},
        {"picture box hidden again (按钮27)", click("按钮27")},
        {"picture box shown again in the tools view (按钮30)", by_keyboard("按钮30")},
        {"TV view again (按钮28)", click("按钮28")},
    };
    // Inside the picture box and the browser, on 透明标签7 and 按钮30 beneath them, on 标签1,
    // on the side buttons, and beside the player area.
    const std::pair<int, int> points[] = {{100, 100}, {250, 150}, {300, 305}, {100, 18},
                                          {40, 195},  {470, 195}, {480, 390}, {620, 250}};
    for (const auto &s : steps) {
        s.act();
        settle();
        for (const auto &[x, y] : points)
            EXPECT_EQ(control_under_pointer(ui(), def, x, y), stacked_control_at(ui(), def, x, y))
                << s.step << ", at " << x << "," << y;
    }
    EXPECT_FALSE(ui().visible(kMainWindow, "封面"));
    EXPECT_TRUE(ui().visible(kMainWindow, "图片框1")) << "按钮30 reached by the keyboard";
}

// The controls whose widgets the window's layer holds at the moment, painted ones in its sheets
// counted one by one.
std::size_t built_widgets(Gtk::Window &window) {
    std::size_t built = 0;
    for (Gtk::Widget *child : dynamic_cast<Gtk::Container *>(window.get_child())->get_children())
        if (auto *sheet = dynamic_cast<ui::gtk::PaintedSheet *>(child))
            built += sheet->get_children().size();
        else
            ++built;
    return built;
}

// The tools panel lies beneath the browser in the TV view: it gets its widgets when it is first
// shown, with the values set meanwhile, and its controls then stack and take presses as defined.
TEST_F(GtkPortalTest, TheToolsPanelIsBuiltWhenFirstShownWithTheValuesSetMeanwhile) {
    const WindowDef &def = main_definition();
    const std::size_t at_start = built_widgets(window());
    ui().set_text(kMainWindow, "编辑框4", "7");
    ui().set_text(kMainWindow, "按钮29", gbk("一个放不下的很长的标题"));
    ui().set_visible(kMainWindow, "按钮26", false);
    const DateTime shutdown_day{2017, 3, 4, 5, 6, 7};
    ui().set_date_value(kMainWindow, "日期框1", shutdown_day);
    EXPECT_EQ(ui().text(kMainWindow, "编辑框4"), "7");
    EXPECT_EQ(built_widgets(window()), at_start) << "values of unseen controls are kept, not built";

    dynamic_cast<Gtk::Button *>(ui().build_widget(kMainWindow, "按钮18"))->clicked();
    settle();
    EXPECT_GT(built_widgets(window()), at_start + 20);
    EXPECT_EQ(dynamic_cast<Gtk::Entry *>(ui().build_widget(kMainWindow, "编辑框4"))->get_text(), "7");
    EXPECT_EQ(dynamic_cast<ui::gtk::DateBox *>(ui().build_widget(kMainWindow, "日期框1"))->value(), shutdown_day);
    EXPECT_FALSE(ui().build_widget(kMainWindow, "按钮26")->is_visible());
    const struct {
        const char *button;
        bool wraps;
    } captions[] = {{"按钮1", false}, {"按钮27", true}, {"按钮29", true}, {"按钮19", false}};
    for (const auto &c : captions) {
        auto *label = dynamic_cast<Gtk::Label *>(
            dynamic_cast<Gtk::Button *>(ui().build_widget(kMainWindow, c.button))->get_child());
        EXPECT_EQ(label->get_line_wrap(), c.wraps) << c.button << " " << label->get_text();
    }
    // On the picture box, on 按钮31 beneath it once it is hidden, on a digit box, on the side buttons.
    ui().set_visible(kMainWindow, "图片框1", false);
    settle();
    ui().set_visible(kMainWindow, "图片框1", true);
    settle();
    for (const auto &[x, y] : {std::pair{100, 100}, {250, 150}, {150, 190}, {40, 195}, {470, 195}, {300, 305}})
        EXPECT_EQ(control_under_pointer(ui(), def, x, y), stacked_control_at(ui(), def, x, y)) << x << "," << y;
}

// Tab in the TV view passes through the tools panel beneath the browser, as it always has, even
// before the panel was first shown.
TEST_F(GtkPortalTest, TabReachesTheToolsPanelBeforeItIsFirstShown) {
    // In the definition's order: 信息通道, ↓更多↑, 〓变形〓, then the shutdown row's date box.
    ui().build_widget(kMainWindow, "按钮16")->grab_focus();
    for (int i = 0; i < 3; ++i)
        key(GDK_KEY_Tab);
    auto *box = dynamic_cast<ui::gtk::DateBox *>(ui().build_widget(kMainWindow, "日期框1"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(window().get_focus(), &box->field());
    key(GDK_KEY_ISO_Left_Tab);
    EXPECT_EQ(window().get_focus(), ui().build_widget(kMainWindow, "按钮18"));
}

TEST_F(GtkPortalTest, ADateTypedWithoutEnterCountsAtTheNextTick) {
    auto *box = dynamic_cast<ui::gtk::DateBox *>(ui().build_widget(kMainWindow, "日期框1"));
    ASSERT_NE(box, nullptr);
    ui().set_text(kMainWindow, "编辑框1", "10");
    ui().set_text(kMainWindow, "编辑框2", "5");
    ui().set_text(kMainWindow, "编辑框3", "30");
    box->up_button().clicked(); // the row now names 29 January
    ASSERT_EQ(box->field().get_text(), "2016年1月29日");

    // The user changes the day to 28 in the field and leaves the focus there, without Enter;
    // then an "x" makes the text no date, and the last valid one stands.
    box->field().grab_focus();
    box->field().set_position(9); // before 日
    key(GDK_KEY_BackSpace);
    key(GDK_KEY_8);
    key(GDK_KEY_x);
    ASSERT_EQ(box->field().get_text(), "2016年1月28x日");
    EXPECT_TRUE(box->field().has_focus());
    EXPECT_EQ(ui().date_value(kMainWindow, "日期框1"), (DateTime{2016, 1, 28, 10, 2, 7}));
    EXPECT_EQ(power_offs(), 0);

    portal_->clock.set_now(DateTime{2016, 1, 28, 10, 5, 30});
    EXPECT_TRUE(wait_until([&] { return power_offs() > 0; })) << "the tick did not use the typed date";
    EXPECT_EQ(box->field().get_text(), "2016年1月28x日") << "the text stays as typed";
}

} // namespace
} // namespace tv
