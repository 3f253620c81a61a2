// What only real windows show: placement and shape on the screen, which presses reach which
// controls, Esc, pictures, looks, pointers, the date box, the browser's address filter and the
// popup's place and colours. Runs under a private Xvfb; skipped when there is none.
#include "core/gbk_convert.h"
#include "gtk_test_support.h"
#include "platform/fakes/fakes.h"
#include "recording_context.h"
#include "ui/gtk/gtk_ui.h"
#include "ui/gtk/held_input.h"
#include "ui/gtk/widgets/date_box.h"
#include "xvfb_display.h"

#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gdk/gdkkeysyms.h>
#include <gdkmm/pixbuf.h>
#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/window.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace tv::ui;
using tv::Context;
using tv::test::record_choice;
using tv::test::record_press;

void record_focus(Context &ctx, const Event &e) {
    ctx.log.push_back("focus " + std::string(e.control));
}
void record_tick(Context &ctx, const Event &e) {
    ctx.log.push_back("tick " + std::string(e.control));
}

// "drag": drags anywhere and closes on Esc. "still": neither. Both have a label, a transparent
// label and an edit box whose presses are recorded, and a button hidden at the start.
constexpr Color kMenuColors[] = {rgb(0xFFFFFF), rgb(0xFF80C0), rgb(0xFFFFFF),
                                 rgb(0xFF80C0), rgb(0xFFECF5), rgb(0xFFC1DA)};
constexpr std::array kControls = {
    ControlDef{.name = "label",
               .kind = ControlKind::Label,
               .left = 10,
               .top = 10,
               .width = 60,
               .height = 20,
               .caption = "标签",
               .back_color = rgb(0x000000),
               .pointer = Pointer::PinkArrow},
    ControlDef{.name = "clear",
               .kind = ControlKind::TransparentLabel,
               .left = 10,
               .top = 40,
               .width = 60,
               .height = 20,
               .caption = "透明"},
    ControlDef{.name = "field",
               .kind = ControlKind::EditBox,
               .left = 80,
               .top = 10,
               .width = 40,
               .height = 24,
               .caption = "7",
               .frame = 1,
               .text_color = rgb(0xFF0000),
               .back_color = rgb(0x000000),
               .h_align = HAlign::Center},
    ControlDef{.name = "day", .kind = ControlKind::DateBox, .left = 10, .top = 70, .width = 152, .height = 24},
    ControlDef{.name = "web", .kind = ControlKind::Browser, .left = 130, .top = 10, .width = 60, .height = 50},
    ControlDef{
        .name = "styler", .kind = ControlKind::MenuStyler, .font = Font{"宋体", 12, 400}, .menu_colors = kMenuColors},
    ControlDef{.name = "tips", .kind = ControlKind::BalloonTips},
    ControlDef{.name = "tick", .kind = ControlKind::Timer, .visible = false},
    ControlDef{.name = "later",
               .kind = ControlKind::Button,
               .left = 10,
               .top = 96,
               .width = 40,
               .height = 20,
               .caption = "后",
               .visible = false},
};
constexpr std::array<std::string_view, 5> kStacking = {"label", "clear", "field", "day", "web"};
constexpr std::array kBindings = {
    Binding{"label", EventKind::LeftButtonDown, record_press},
    Binding{"clear", EventKind::LeftButtonDown, record_press},
    Binding{"field", EventKind::LeftButtonDown, record_press},
    Binding{"field", EventKind::GotFocus, record_focus},
    Binding{"tick", EventKind::Periodic, record_tick},
};
constexpr std::array kMenu = {MenuItemDef{"head", "一", record_choice}, MenuItemDef{"head", "二", record_choice}};

constexpr WindowDef kDrag{.id = "drag",
                          .caption = "拖",
                          .width = 200,
                          .height = 120,
                          .background = rgb(0x000080),
                          .background_picture = "tile.jpg",
                          .icon = "drag",
                          .drag_anywhere = true,
                          .esc_closes = true,
                          .controls = kControls,
                          .stacking = kStacking,
                          .menu = kMenu,
                          .bindings = kBindings};
constexpr WindowDef kStill{.id = "still",
                           .caption = "静",
                           .width = 150,
                           .height = 220,
                           .background = rgb(0x000080),
                           .background_picture = "broken.jpg",
                           .icon = "still",
                           .always_on_top = true,
                           .shape = Shape::RoundedRectangle,
                           .controls = kControls,
                           .stacking = kStacking,
                           .bindings = kBindings};
constexpr std::array<const WindowDef *, 2> kCatalogue = {&kDrag, &kStill};

// A scratch assets folder: a 32 x 32 tile of four 16 x 16 squares (red, green / blue, white),
// an undecodable picture, a pink arrow pointer with its hot spot, and the icon of "drag" at
// 16 and 32 pixels ("still" has none).
class ScratchAssets {
public:
    ScratchAssets() : dir_(std::filesystem::temp_directory_path() / ("gtk_ui_test_" + std::to_string(getpid()))) {
        std::filesystem::create_directories(dir_ / "pointers");
        auto tile = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 32, 32);
        const guint8 colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const guint8 *c = colours[(y / 16) * 2 + x / 16];
                std::copy(c, c + 3, tile->get_pixels() + y * tile->get_rowstride() + x * 3);
            }
        tile->save((dir_ / "tile.jpg").string(), "jpeg", {"quality"}, {"100"});
        std::ofstream(dir_ / "broken.jpg") << "not a picture";
        auto arrow = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, 32, 32);
        arrow->fill(0xFF80C0FF);
        arrow->save((dir_ / "pointers" / "pink-arrow.png").string(), "png");
        std::ofstream(dir_ / "pointers" / "hotspots.txt") << "pink-arrow 8 3\n";
        std::filesystem::create_directories(dir_ / "icons");
        for (int size : {16, 32}) {
            auto icon = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, size, size);
            icon->fill(0x00FF00FF);
            icon->save((dir_ / "icons" / ("drag-" + std::to_string(size) + ".png")).string(), "png");
        }
    }
    ~ScratchAssets() { std::filesystem::remove_all(dir_); }
    ScratchAssets(const ScratchAssets &) = delete;
    ScratchAssets &operator=(const ScratchAssets &) = delete;
    ScratchAssets(ScratchAssets &&) = delete;
    ScratchAssets &operator=(ScratchAssets &&) = delete;
    const std::filesystem::path &dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};
std::ostream &operator<<(std::ostream &os, const Rgb &c) {
    return os << c.r << "," << c.g << "," << c.b;
}

bool near(Rgb a, Rgb b, int tolerance = 40) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

Rgb rgba_of(const GdkRGBA &c) {
    return Rgb{static_cast<int>(std::lround(c.red * 255)), static_cast<int>(std::lround(c.green * 255)),
               static_cast<int>(std::lround(c.blue * 255))};
}

Rgb css_colour(Gtk::Widget &widget, const char *property) {
    GdkRGBA *colour = nullptr;
    GtkStyleContext *context = gtk_widget_get_style_context(widget.gobj());
    gtk_style_context_get(context, gtk_style_context_get_state(context), property, &colour, nullptr);
    const Rgb result = rgba_of(*colour);
    gdk_rgba_free(colour);
    return result;
}

class GtkUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why_not;
        if (!tv::test::gtk_test_display(why_not))
            GTEST_SKIP() << "no display for GTK: " << why_not;
        assets_ = std::make_unique<ScratchAssets>();
        ui_ = std::make_unique<GtkUi>(kCatalogue, assets_->dir(), &diagnostics_);
        ui_->set_context(ctx_);
    }
    void TearDown() override {
        if (ui_)
            tv::test::close_open_windows(*ui_, kCatalogue);
        ui_.reset();
    }

    // Lets messages flow until the condition holds, at most 5 s.
    bool wait_until(const std::function<bool()> &condition) { return tv::test::pump_until(*ui_, condition); }
    void settle(int ms = 150) { tv::test::pump_for(*ui_, ms); }
    // Opens a window and waits until it is on the screen and drawn.
    Gtk::Window &open(std::string_view id) {
        ui_->load_window(id);
        Gtk::Window *w = ui_->toplevel(id);
        wait_until([&] { return w->get_mapped(); });
        settle();
        return *w;
    }
    static Rgb screen_pixel(int x, int y) {
        GdkWindow *root = gdk_get_default_root_window();
        GdkPixbuf *shot = gdk_pixbuf_get_from_window(root, x, y, 1, 1);
        const guint8 *p = gdk_pixbuf_get_pixels(shot);
        const Rgb c{p[0], p[1], p[2]};
        g_object_unref(shot);
        return c;
    }
    Gtk::Widget &placed_of(std::string_view window, std::string_view control) {
        return *tv::test::control_placed(*ui_, window, control);
    }
    int count(const std::string &entry) const { return ctx_.count(entry); }

    std::unique_ptr<ScratchAssets> assets_;
    tv::platform::fakes::RecordingDiagnostics diagnostics_;
    std::unique_ptr<GtkUi> ui_;
    Context ctx_;
};

TEST_F(GtkUiTest, WindowsAppearCentredBorderlessAndFixedInSize) {
    Gtk::Window &w = open("drag");
    const Size screen = ui_->screen_size();
    EXPECT_EQ(screen, (Size{1024, 768}));
    int x = 0, y = 0;
    w.get_window()->get_origin(x, y);
    EXPECT_EQ(x, (1024 - 200) / 2);
    EXPECT_EQ(y, (768 - 120) / 2);
    EXPECT_EQ(w.get_allocated_width(), 200);
    EXPECT_EQ(w.get_allocated_height(), 120);
    EXPECT_FALSE(w.get_decorated());
    EXPECT_FALSE(w.get_resizable());
    EXPECT_EQ(w.get_title(), "拖");
}

TEST_F(GtkUiTest, RoundedWindowsAreShapedAndReshapedWhenResized) {
    open("still");
    const Rect r = ui_->window_rect("still");
    // Where the window is cut away the empty screen (black) shows; inside, the window's colour.
    EXPECT_EQ(screen_pixel(r.left, r.top), (Rgb{0, 0, 0})) << "corner of the d=30 ellipse";
    EXPECT_EQ(screen_pixel(r.left + 75, r.top + 110), (Rgb{0, 0, 128}));
    EXPECT_EQ(screen_pixel(r.left + 4, r.top + 2), (Rgb{0, 0, 0}));

    ui_->move_window("still", Rect{100, 100, 300, 100});
    settle(300);
    EXPECT_EQ(screen_pixel(100 + 4, 100 + 2), (Rgb{0, 0, 128})) << "d=20 cuts less";
    EXPECT_EQ(screen_pixel(100, 100), (Rgb{0, 0, 0}));
    EXPECT_EQ(screen_pixel(100 + 299, 100 + 99), (Rgb{0, 0, 0}));
}

TEST_F(GtkUiTest, BackgroundPictureTilesAndAnUndecodableOneLeavesTheColour) {
    open("still"); // beneath, where the two overlap
    open("drag");
    const Rect tiled = ui_->window_rect("drag"), plain = ui_->window_rect("still");
    // Below and right of the controls; the tile repeats every 32 pixels.
    struct Case {
        const Rect &window;
        int x, y;
        Rgb expected;
        const char *what;
    };
    const Case cases[] = {
        {tiled, 196, 100, {255, 0, 0}, "red square of the seventh tile"},
        {tiled, 180, 116, {255, 255, 255}, "white square of the sixth tile"},
        {tiled, 140, 116, {0, 0, 255}, "blue square of the fifth tile"},
        {tiled, 28, 100, {0, 255, 0}, "green square of the first tile"},
        {plain, 75, 200, {0, 0, 128}, "no picture: the background colour"},
    };
    for (const Case &c : cases) {
        const Rgb got = screen_pixel(c.window.left + c.x, c.window.top + c.y);
        EXPECT_TRUE(near(got, c.expected)) << c.what << ": " << got;
    }
}

// The scratch assets have no font aliases, and "still" names an undecodable background: each is
// one line, however often the window opens.
TEST_F(GtkUiTest, OwnAssetsThatFailToLoadSayItOnceEach) {
    open("still");
    ui_->request_destroy("still");
    open("still");
    open("drag");
    const auto lines_with = [&](const std::string &text) {
        return std::count_if(diagnostics_.lines.begin(), diagnostics_.lines.end(),
                             [&](const std::string &line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_EQ(
        lines_with("cannot load the font aliases " + (assets_->dir() / "fonts" / "60-tvportal-aliases.conf").string()),
        1);
    EXPECT_EQ(lines_with("cannot load the background picture " + (assets_->dir() / "broken.jpg").string()), 1);
    EXPECT_EQ(lines_with("tile.jpg"), 0) << "a picture that loads says nothing";
    EXPECT_EQ(diagnostics_.lines.size(), 2u) << testing::PrintToString(diagnostics_.lines);
}

std::vector<int> icon_sizes(const Gtk::Window &window) {
    std::vector<int> sizes;
    for (const auto &icon : window.get_icon_list())
        sizes.push_back(icon->get_width());
    return sizes;
}

// The icons wait until the GUI thread is first free (the start-up read's wait, or the loop), so
// they cost the first paint nothing; each is read once, and one that is missing is said once.
TEST_F(GtkUiTest, WindowIconsComeWhenTheGuiThreadIsFreeAndAreReadOnce) {
    Gtk::Window *drag = &open("drag");
    EXPECT_TRUE(drag->get_icon_list().empty()) << "set before the first wait";
    ui_->wait_for([] {});
    ASSERT_TRUE(wait_until([&] { return !drag->get_icon_list().empty(); }));
    EXPECT_EQ(icon_sizes(*drag), (std::vector<int>{16, 32}));

    // Read once: a window opened again gets the same icons with their files gone.
    std::filesystem::remove_all(assets_->dir() / "icons");
    ui_->request_destroy("drag");
    drag = &open("drag");
    open("still");
    ui_->wait_for([] {});
    ASSERT_TRUE(wait_until([&] { return !drag->get_icon_list().empty(); }));
    EXPECT_EQ(icon_sizes(*drag), (std::vector<int>{16, 32}));
    ui_->request_destroy("still");
    open("still");
    ui_->wait_for([] {});
    settle();
    const std::string missing =
        "cannot load the icon " + (assets_->dir() / "icons" / "still.png").string() + ": no such file, nor one by size";
    EXPECT_EQ(std::count(diagnostics_.lines.begin(), diagnostics_.lines.end(), missing), 1)
        << testing::PrintToString(diagnostics_.lines);
}

TEST_F(GtkUiTest, PressesOnLabelsDragOnlyWhereTheWindowDragsAnywhere) {
    struct Case {
        const char *window;
        const char *control;
        int x, y;
        bool delivered;
    };
    const Case cases[] = {
        {"drag", "label", 20, 20, false}, // starts a window drag instead
        {"drag", "clear", 20, 50, true},  // transparent labels get their press
        {"drag", "field", 90, 20, true},  {"still", "label", 20, 20, true}, {"still", "clear", 20, 50, true},
    };
    for (const Case &c : cases) {
        Gtk::Window &w = open(c.window);
        ctx_.log.clear();
        gdk_test_simulate_button(w.get_window()->gobj(), c.x, c.y, 1, GdkModifierType(0), GDK_BUTTON_PRESS);
        gdk_test_simulate_button(w.get_window()->gobj(), c.x, c.y, 1, GdkModifierType(0), GDK_BUTTON_RELEASE);
        settle(100);
        EXPECT_EQ(count(std::string("press ") + c.control), c.delivered ? 1 : 0) << c.window << "/" << c.control;
    }
}

TEST_F(GtkUiTest, WaitingKeepsTheLoopGoingButHoldsInputAndSkipsTicks) {
    Gtk::Window &w = open("drag");
    ui_->set_timer_period("drag", "tick", 20);
    ASSERT_TRUE(wait_until([&] { return count("tick tick") >= 1; }));
    ctx_.log.clear();
    // During the work, a source that is not ours clicks twice on a transparent label and reads
    // the window's pixels: the loop runs, and the clicks arrive through the window system.
    bool loop_ran = false;
    auto clicker = Glib::signal_timeout().connect(
        [&] {
            loop_ran = true;
            for (int i = 0; i < 2; ++i) {
                gdk_test_simulate_button(w.get_window()->gobj(), 20, 50, 1, GdkModifierType(0), GDK_BUTTON_PRESS);
                gdk_test_simulate_button(w.get_window()->gobj(), 20, 50, 1, GdkModifierType(0), GDK_BUTTON_RELEASE);
            }
            return false;
        },
        50);
    const auto gui_thread = std::this_thread::get_id();
    std::thread::id work_thread;
    ui_->wait_for([&] {
        work_thread = std::this_thread::get_id();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    });
    clicker.disconnect();
    EXPECT_TRUE(loop_ran);
    EXPECT_NE(work_thread, gui_thread);
    EXPECT_EQ(ctx_.log, std::vector<std::string>{}) << "no tick and no press while waiting";
    // The held presses come with the next message passes, in order, each once; ticks go on.
    ASSERT_TRUE(wait_until([&] { return count("press clear") >= 2 && count("tick tick") >= 2; }));
    settle(100);
    EXPECT_EQ(count("press clear"), 2);
    EXPECT_EQ(ctx_.log.front(), "press clear") << "the held input comes before the next tick";

    EXPECT_THROW(ui_->wait_for([] { throw std::runtime_error("work failed"); }), std::runtime_error);
    ui_->set_timer_period("drag", "tick", 0);
}

// The labels' shared window lies over the whole window, above the edit box, and takes input only
// where it shows a label: a press held during a read and replayed afterwards still reaches the
// edit box beside the labels, and one on a label its label.
TEST_F(GtkUiTest, HeldPressesReachTheControlAtTheirPlaceBesideThePaintedOnes) {
    Gtk::Window &w = open("still");
    ctx_.log.clear();
    auto clicker = Glib::signal_timeout().connect(
        [&] {
            for (const auto &[x, y] : {std::pair{90, 20}, {20, 50}}) {
                gdk_test_simulate_button(w.get_window()->gobj(), x, y, 1, GdkModifierType(0), GDK_BUTTON_PRESS);
                gdk_test_simulate_button(w.get_window()->gobj(), x, y, 1, GdkModifierType(0), GDK_BUTTON_RELEASE);
            }
            return false;
        },
        50);
    ui_->wait_for([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
    clicker.disconnect();
    ASSERT_TRUE(wait_until([&] { return count("press clear") >= 1; }));
    settle(100);
    EXPECT_EQ(ctx_.log, (std::vector<std::string>{"press field", "press clear"}));
}

// A press on a label that drags the window, made and released during a read: when it is handled
// after the read the user's drag is long over, so it starts none (a drag without a window manager
// would grab the pointer and follow it until the next release).
TEST_F(GtkUiTest, HeldPressOnADragLabelStartsNoDragAfterTheRead) {
    Gtk::Window &w = open("drag");
    int x0 = 0, y0 = 0;
    w.get_window()->get_origin(x0, y0);
    auto clicker = Glib::signal_timeout().connect(
        [&] {
            gdk_test_simulate_button(w.get_window()->gobj(), 20, 20, 1, GdkModifierType(0), GDK_BUTTON_PRESS);
            gdk_test_simulate_button(w.get_window()->gobj(), 20, 20, 1, GdkModifierType(0), GDK_BUTTON_RELEASE);
            return false;
        },
        50);
    ui_->wait_for([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
    clicker.disconnect();
    ASSERT_TRUE(wait_until([] { return tv::ui::gtk::held_input_waiting() == 0; }));
    settle(100);
    GdkDisplay *display = gdk_display_get_default();
    GdkDevice *pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    EXPECT_FALSE(gdk_display_device_is_grabbed(display, pointer)) << "the replayed press began a window drag";
    int x = 0, y = 0;
    w.get_window()->get_origin(x, y);
    EXPECT_EQ(x, x0);
    EXPECT_EQ(y, y0);
}

// Past the bound on held input, presses and releases stay in pairs: a dropped press takes its
// release with it, and the release of a kept press (button or key) is kept whatever the count.
TEST_F(GtkUiTest, HeldInputPastItsBoundKeepsPressesAndReleasesInPairs) {
    Gtk::Window &w = open("still");
    GdkWindow *window = w.get_window()->gobj();
    GdkSeat *seat = gdk_display_get_default_seat(gdk_display_get_default());
    const auto event = [&](GdkEventType type, guint button_or_key) {
        GdkEvent *e = gdk_event_new(type);
        e->any.window = GDK_WINDOW(g_object_ref(window));
        if (type == GDK_KEY_PRESS || type == GDK_KEY_RELEASE) {
            e->key.hardware_keycode = static_cast<guint16>(button_or_key);
            e->key.keyval = GDK_KEY_a;
            gdk_event_set_device(e, gdk_seat_get_keyboard(seat));
        } else if (type == GDK_MOTION_NOTIFY) {
            e->motion.x = e->motion.y = 5;
            gdk_event_set_device(e, gdk_seat_get_pointer(seat));
        } else {
            e->button.button = button_or_key;
            e->button.x = e->button.y = 5;
            gdk_event_set_device(e, gdk_seat_get_pointer(seat));
        }
        return tv::ui::gtk::EventCopy(e);
    };
    struct Step {
        GdkEventType type;
        guint button_or_key;
        bool kept;
    };
    const Step steps[] = {
        {GDK_BUTTON_PRESS, 1, true},   {GDK_MOTION_NOTIFY, 0, true},   {GDK_KEY_PRESS, 38, true}, // the bound
        {GDK_BUTTON_PRESS, 3, false},  {GDK_BUTTON_RELEASE, 3, false}, // dropped with its press
        {GDK_BUTTON_RELEASE, 1, true}, {GDK_KEY_PRESS, 56, false},     {GDK_KEY_RELEASE, 38, true},
        {GDK_KEY_RELEASE, 56, false},  {GDK_BUTTON_PRESS, 1, false},   {GDK_BUTTON_RELEASE, 1, false},
        {GDK_2BUTTON_PRESS, 1, false},
    };
    const std::size_t before = tv::ui::gtk::held_input_waiting();
    std::size_t kept = 0, dropped = 0;
    {
        tv::ui::gtk::HeldInput held(3);
        for (const Step &step : steps) {
            const std::size_t size = held.size();
            held.keep(event(step.type, step.button_or_key).get());
            EXPECT_EQ(held.size(), size + (step.kept ? 1 : 0))
                << "event type " << step.type << " #" << step.button_or_key;
            (step.kept ? kept : dropped) += 1;
        }
        EXPECT_EQ(held.dropped(), dropped);
    }
    EXPECT_EQ(tv::ui::gtk::held_input_waiting(), before + kept) << "what was kept joins the replay";
    ASSERT_TRUE(wait_until([] { return tv::ui::gtk::held_input_waiting() == 0; }));
}

TEST_F(GtkUiTest, EscClosesOnlyWindowsThatCloseOnEsc) {
    struct Case {
        const char *window;
        const char *focus;
        bool closes;
    };
    const Case cases[] = {
        {"still", "field", false},
        {"drag", "field", true},
        {"drag", "web", true}, // a browser that has loaded nothing has no page to use the key
    };
    for (const Case &c : cases) {
        Gtk::Window &w = open(c.window);
        ui_->build_widget(c.window, c.focus)->grab_focus();
        gdk_test_simulate_key(w.get_window()->gobj(), -1, -1, GDK_KEY_Escape, GdkModifierType(0), GDK_KEY_PRESS);
        settle(100);
        EXPECT_EQ(ui_->is_open(c.window), !c.closes) << c.window << " with the focus on " << c.focus;
    }
}

TEST_F(GtkUiTest, EditBoxesReportFocusAndCarryTheirColours) {
    open("drag");
    auto *field = dynamic_cast<Gtk::Entry *>(ui_->build_widget("drag", "field"));
    ASSERT_NE(field, nullptr);
    field->grab_focus();
    settle(50);
    EXPECT_EQ(count("focus field"), 1);
    EXPECT_EQ(css_colour(*field, "color"), (Rgb{255, 0, 0}));
    EXPECT_EQ(css_colour(*field, "background-color"), (Rgb{0, 0, 0}));
    EXPECT_FLOAT_EQ(field->get_alignment(), 0.5f);
    EXPECT_EQ(ui_->text("drag", "field"), "7");
    field->set_text("42"); // typed by the user
    EXPECT_EQ(ui_->text("drag", "field"), "42");
}

TEST_F(GtkUiTest, ControlLookReachesWindowsCreatedLater) {
    open("drag");
    auto *before = ui_->build_widget("drag", "field");
    EXPECT_EQ(css_colour(*before, "border-top-color"), (Rgb{0xA0, 0xA0, 0xA0})) << "classic sunken edge";
    ui_->set_control_look(2);
    open("still");
    settle(50);
    EXPECT_EQ(css_colour(*ui_->build_widget("still", "field"), "border-top-color"), (Rgb{164, 185, 127}));
    EXPECT_EQ(css_colour(*before, "border-top-color"), (Rgb{164, 185, 127})) << "open windows change too";
    ui_->set_control_look(3);
    settle(50);
    EXPECT_EQ(css_colour(*before, "border-top-color"), (Rgb{198, 197, 215}));
}

TEST_F(GtkUiTest, PopupOpensAtThePointInTheStylersColours) {
    open("drag");
    std::optional<Rgb> background;
    std::optional<std::pair<int, int>> origin;
    auto watch = Glib::signal_timeout().connect(
        [&] {
            Gtk::Menu *menu = ui_->open_popup();
            if (menu == nullptr || !menu->get_toplevel()->get_mapped())
                return true;
            int x = 0, y = 0;
            menu->get_toplevel()->get_window()->get_origin(x, y);
            origin = std::make_pair(x, y);
            background = css_colour(*menu, "background-color");
            menu->activate_item(*dynamic_cast<Gtk::MenuItem *>(menu->get_children().back()), true);
            return false;
        },
        20);
    ui_->popup_menu("drag", "head", Point{300, 200});
    watch.disconnect();
    ASSERT_TRUE(origin.has_value()) << "the popup never showed";
    EXPECT_EQ(*origin, std::make_pair(300, 200));
    EXPECT_EQ(background, (Rgb{0xFF, 0xEC, 0xF5}));
    EXPECT_EQ(ctx_.log.back(), "chose 二");
}

TEST_F(GtkUiTest, DateBoxShowsTheLongDateAndStepsByDays) {
    open("drag");
    ui_->set_date_value("drag", "day", tv::DateTime{2016, 2, 28, 23, 58, 30});
    auto *box = dynamic_cast<tv::ui::gtk::DateBox *>(ui_->build_widget("drag", "day"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->field().get_text(), "2016年2月28日");
    box->up_button().clicked();
    EXPECT_EQ(ui_->date_value("drag", "day"), (tv::DateTime{2016, 2, 29, 23, 58, 30}));
    box->up_button().clicked();
    EXPECT_EQ(box->field().get_text(), "2016年3月1日");
    box->field().set_text("2017年1月9日"); // typed, then the down arrow
    box->down_button().clicked();
    EXPECT_EQ(ui_->date_value("drag", "day"), (tv::DateTime{2017, 1, 8, 23, 58, 30}));
}

TEST_F(GtkUiTest, BrowserLoadsOnlyWebAddressesAndTheBlankPage) {
    open("drag");
    ui_->set_address("drag", "web", "about:blank");
    ASSERT_TRUE(wait_until([&] { return ui_->browser_uri("drag", "web") == "about:blank"; }));
    for (const char *refused : {"file:///etc/passwd", "javascript:document.write(1)", "&&&"}) {
        ui_->set_address("drag", "web", refused);
        settle(100);
        EXPECT_EQ(ui_->browser_uri("drag", "web"), "about:blank") << refused;
        EXPECT_EQ(ui_->address("drag", "web"), refused);
    }
}

// The pointer over each control, as the window system shows it where the real pointer is.
TEST_F(GtkUiTest, CustomPointersShowOverTheirControls) {
    open("drag");
    const struct {
        const char *control;
        int x, y;
        bool custom;
    } cases[] = {
        {"label", 20, 20, true},
        {"clear", 20, 50, false}, // the system arrow
        {"label", 40, 15, true},  // back from another control
    };
    for (const auto &c : cases) {
        tv::test::move_pointer_to(*ui_, "drag", c.x, c.y);
        settle(100);
        const tv::test::PointedWindow pointed = tv::test::move_pointer_to(*ui_, "drag", c.x, c.y);
        ASSERT_EQ(tv::test::placed_widget_at(pointed), &placed_of("drag", c.control)) << c.control;
        EXPECT_EQ(gdk_window_get_cursor(pointed.window) != nullptr, c.custom) << c.control;
    }
}

// A hidden control gets its widgets when it is first shown; what was set on it before then shows,
// because building applies every value through the path a later change takes.
TEST_F(GtkUiTest, PropertiesSetOnAHiddenControlShowOnceItIsBuilt) {
    open("drag");
    ASSERT_EQ(ui_->widget("drag", "later"), nullptr) << "a hidden control is not built at start-up";
    ui_->set_text("drag", "later", tv::gbk("新的文字"));
    ui_->set_width("drag", "later", 90);
    ui_->add_balloon_tip("drag", "tips", "later", tv::gbk("提示"));
    ui_->set_visible("drag", "later", true);
    auto *button = dynamic_cast<Gtk::Button *>(ui_->widget("drag", "later"));
    ASSERT_NE(button, nullptr) << "showing it built it";
    settle();
    EXPECT_EQ(button->get_label(), "新的文字");
    EXPECT_TRUE(button->is_visible());
    EXPECT_EQ(placed_of("drag", "later").get_tooltip_text(), "提示");
    EXPECT_EQ(placed_of("drag", "later").get_allocated_width(), 90);
}

// A shown tip window, GTK's own, or null.
Gtk::Window *shown_tip() {
    for (Gtk::Window *w : Gtk::Window::list_toplevels())
        if (w->get_visible() && std::string_view(G_OBJECT_TYPE_NAME(w->gobj())) == "GtkTooltipWindow")
            return w;
    return nullptr;
}

// A tip shows when the pointer rests on its control, a painted label as well as an edit box.
TEST_F(GtkUiTest, BalloonTipsAttachToTheirControl) {
    open("drag");
    ui_->add_balloon_tip("drag", "tips", "label", tv::gbk("按住可拖动窗口"));
    ui_->add_balloon_tip("drag", "tips", "field", tv::gbk("输入数字"));
    EXPECT_EQ(placed_of("drag", "label").get_tooltip_text(), "按住可拖动窗口");
    EXPECT_THROW(ui_->add_balloon_tip("drag", "label", "nothing", "x"), UnknownName);
    for (const auto &[x, y] : {std::pair{20, 20}, {95, 20}}) {
        tv::test::move_pointer_to(*ui_, "drag", x, y);
        settle(50);
        tv::test::move_pointer_to(*ui_, "drag", x + 1, y);
        EXPECT_TRUE(wait_until([] { return shown_tip() != nullptr; })) << "a tip at " << x << "," << y;
        tv::test::move_pointer_to(*ui_, "drag", 100, 110); // the window's background: the tip goes
        wait_until([] { return shown_tip() == nullptr; });
    }
}

} // namespace
