// The parts of Win32Ui the conformance table does not reach, under Wine on a private Xvfb: the wait
// that keeps the windows alive (input held and replayed in order, ticks skipped, Esc obeyed at
// once), what the user types going back into the model, what screen readers learn through MSAA,
// and the keyboard: where a key goes (the page first, then Tab, Esc, Enter) and what real key
// presses do in a window with a browser control, buttons, an edit box and a date box.
#include "core/gbk_convert.h"
#include "platform/fakes/fakes.h"
#include "recording_context.h"
#include "ui/win32/key_routing.h"
#include "ui/win32/win32_ui.h"
#include "win32_message_pump.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <oleacc.h>
#include <thread>
#include <windows.h>

namespace {

using namespace tv::ui;
using tv::Context;
using tv::test::record_press;

// Logs "tick " plus the control's name for each Periodic event. The only timer is named "tick", so
// the tests count the entry "tick tick".
void record_tick(Context &ctx, const Event &e) {
    ctx.log.push_back("tick " + std::string(e.control));
}

// Each control kind the probe tests read: a transparent label bound to presses, two labels with
// accessible names (one with a caption, one without), an edit box, a picture box, and a timer. The
// timer has no geometry and only fires once set_timer_period gives it a period.
constexpr std::array kControls = {
    ControlDef{.name = "clear",
               .kind = ControlKind::TransparentLabel,
               .left = 10,
               .top = 10,
               .width = 80,
               .height = 40,
               .caption = "频道"},
    ControlDef{.name = "caption",
               .kind = ControlKind::Label,
               .left = 100,
               .top = 10,
               .width = 80,
               .height = 20,
               .caption = "时间",
               .accessible_name = "时钟"},
    ControlDef{.name = "blank",
               .kind = ControlKind::Label,
               .left = 100,
               .top = 40,
               .width = 20,
               .height = 20,
               .accessible_name = "图标"},
    ControlDef{.name = "field",
               .kind = ControlKind::EditBox,
               .left = 10,
               .top = 60,
               .width = 80,
               .height = 24,
               .frame = 1,
               .accessible_name = "关机时刻：时"},
    ControlDef{.name = "picture",
               .kind = ControlKind::PictureBox,
               .left = 100,
               .top = 70,
               .width = 40,
               .height = 40,
               .accessible_name = "动画"},
    ControlDef{.name = "tick", .kind = ControlKind::Timer},
};
// Five names, for the five controls that have windows; the timer is left out.
constexpr std::array<std::string_view, 5> kStacking = {"clear", "caption", "blank", "field", "picture"};
// A left-button press on "clear" goes through record_press, which the tests read back as "press
// clear". The timer's periodic event goes to record_tick.
constexpr std::array kBindings = {
    Binding{"clear", EventKind::LeftButtonDown, record_press},
    Binding{"tick", EventKind::Periodic, record_tick},
};
// esc_closes is set so that Esc ends this window in the wait test. At 200 by 120 the window holds
// every control; the picture box reaches down to 110.
constexpr WindowDef kWindow{.id = "probe",
                            .caption = "探针",
                            .width = 200,
                            .height = 120,
                            .background = rgb(0x000080),
                            .esc_closes = true,
                            .controls = kControls,
                            .stacking = kStacking,
                            .bindings = kBindings};
// The toolkit is given exactly this one window to load.
constexpr std::array<const WindowDef *, 1> kCatalogue = {&kWindow};

// Each test gets a fresh Win32Ui with "probe" already loaded and in the foreground. It has also
// had 100 ms of the toolkit's message passes, so its first paint and focus have happened before
// the test body runs.
class Win32UiTest : public ::testing::Test {
protected:
    // ctx_.ui is set before set_context and load_window because handlers reach the toolkit through
    // ctx.ui.
    void SetUp() override {
        ctx_.ui = &ui_;
        ui_.set_context(ctx_);
        ui_.load_window("probe");
        top_ = ui_.toplevel("probe");
        // Puts the window in the foreground so that later SendInput keys and clicks are delivered
        // to it rather than to whatever window was in front.
        SetForegroundWindow(top_);
        pump_for(100);
    }
    // A test may already have closed the window (with Esc), so destruction is requested only while
    // it is still open. The 50 ms of passes afterwards let the destroy messages run.
    void TearDown() override {
        if (ui_.is_open("probe"))
            ui_.request_destroy("probe");
        pump_for(50);
    }
    // Goes through the toolkit's own pump, so held input is replayed and keys are routed as in the
    // program, unlike the plain tv::test pump.
    void pump_for(int ms) { tv::test::pump_for(ui_, ms); }
    // Polls in 10 ms slices of message passes for at most 5 s, then returns the condition's value
    // once more. A condition that becomes true on the very last pass still counts as met.
    bool pump_until(const std::function<bool()> &condition) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition() && std::chrono::steady_clock::now() < until)
            pump_for(10);
        return condition();
    }
    // Delegates to Context::count; entries look like "press clear" or "tick tick".
    int count(const std::string &entry) const { return ctx_.count(entry); }

    // The assets folder does not exist, and no control of "probe" names a picture, so nothing here
    // depends on files.
    Win32Ui ui_{kCatalogue, "nonexistent-assets"};
    Context ctx_;
    // Filled in by SetUp, and read by the timer callbacks through g_window.
    HWND top_ = nullptr;
};

// Real input through the system's queue, as a user's: a left click at a point of the window.
void click_at(HWND window, int x, int y) {
    // The point is given in the window's client coordinates and converted to screen coordinates,
    // because SetCursorPos works on the screen.
    POINT p{x, y};
    ClientToScreen(window, &p);
    SetCursorPos(p.x, p.y);
    // The mouse events carry no coordinates and no move flag, so the press and release land
    // wherever the cursor was just put.
    std::array<INPUT, 2> inputs{};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // Down and up go in one SendInput call, so no other input can fall between them.
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A key-down and key-up of one virtual key, sent together. Digit keys use their character as the
// key code, so press_key('9') types 9.
void press_key(WORD key) {
    std::array<INPUT, 2> inputs{};
    inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = inputs[1].ki.wVk = key;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// What the GUI thread does during a wait, from a timer of its own (the loop runs meanwhile).
HWND g_window = nullptr;
// Set by click_twice only after both clicks are queued. Reading 2 after wait_for shows that the
// timer, and so the message loop, ran during the wait.
int g_clicks = 0;
// A thread timer callback (no window). It kills its own timer first so it runs once. It then
// queues two clicks at (30, 30), which lies inside "clear" (10..90 by 10..50).
void CALLBACK click_twice(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    for (int i = 0; i < 2; ++i)
        click_at(g_window, 30, 30);
    g_clicks = 2;
}
// Queues the keys 9 and then 5. The test expects "95", which checks that held keys keep their
// order.
void CALLBACK type_nine_then_five(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    press_key('9');
    press_key('5');
}
// Queues one Esc press, to arrive while wait_for is running.
void CALLBACK press_escape(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    press_key(VK_ESCAPE);
}

TEST_F(Win32UiTest, WaitingKeepsTheLoopGoingButHoldsInputAndSkipsTicks) {
    // A 20 ms period means a 400 ms wait would see many ticks if they were not skipped.
    ui_.set_timer_period("probe", "tick", 20);
    // Waits for one tick first, so the timer is known to run before the log is cleared.
    ASSERT_TRUE(pump_until([&] { return count("tick tick") >= 1; }));
    ctx_.log.clear();
    g_window = top_;
    g_clicks = 0;
    // A thread timer that fires after 50 ms, inside the 400 ms wait. It can only fire if wait_for
    // keeps dispatching this thread's messages.
    SetTimer(nullptr, 0, 50, click_twice);
    const auto gui_thread = std::this_thread::get_id();
    std::thread::id work_thread;
    // The work records the thread it runs on, which must differ from the GUI thread.
    ui_.wait_for([&] {
        work_thread = std::this_thread::get_id();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    });
    EXPECT_EQ(g_clicks, 2) << "the loop ran during the wait";
    EXPECT_NE(work_thread, gui_thread);
    // The log was cleared just before the wait, and neither the two clicks nor any tick may reach
    // a handler until it returns.
    EXPECT_EQ(ctx_.log, std::vector<std::string>{}) << "no tick and no press while waiting";
    // The held presses come with the next message passes, in order, each once; ticks go on.
    ASSERT_TRUE(pump_until([&] { return count("press clear") >= 2 && count("tick tick") >= 2; }))
        << ::testing::PrintToString(ctx_.log);
    // Another 100 ms gives a duplicated replay time to show up as a third press.
    pump_for(100);
    EXPECT_EQ(count("press clear"), 2);
    // The log was cleared before the wait, so its first entry shows the held presses were replayed
    // before the next tick was handled.
    EXPECT_EQ(ctx_.log.front(), "press clear") << "the held input comes before the next tick";

    // An exception thrown by the work comes out of wait_for on the calling thread. A period of 0
    // then stops the timer so it does not outlive the test.
    EXPECT_THROW(ui_.wait_for([] { throw std::runtime_error("work failed"); }), std::runtime_error);
    ui_.set_timer_period("probe", "tick", 0);
}

// The focus is put on the edit box. Keys typed during the wait are held, and afterwards must reach
// that box in order, making "95".
TEST_F(Win32UiTest, KeysTypedDuringAWaitReachTheFocusedBoxAfterItInOrder) {
    HWND field = ui_.control_window("probe", "field");
    SetFocus(field);
    SetTimer(nullptr, 0, 50, type_nine_then_five);
    ui_.wait_for([] { std::this_thread::sleep_for(std::chrono::milliseconds(400)); });
    // Read straight after wait_for returns, before any further message pass.
    EXPECT_EQ(ui_.text("probe", "field"), "") << "nothing typed reaches the box during the wait";
    ASSERT_TRUE(pump_until([&] { return ui_.text("probe", "field") == "95"; })) << ui_.text("probe", "field");
}

// The work only ends early if Esc, pressed during the wait, stops the close token.
TEST_F(Win32UiTest, EscDuringAWaitClosesTheWindowAndStopsTheWork) {
    SetFocus(ui_.control_window("probe", "field"));
    SetTimer(nullptr, 0, 50, press_escape);
    const auto started = std::chrono::steady_clock::now();
    bool stopped = false;
    // The token is taken before the work starts and captured by value. The work polls it every 10
    // ms for up to 500 rounds (5 s) and stops as soon as a stop is requested.
    ui_.wait_for([&, token = ui_.close_requested()] {
        for (int i = 0; i < 500 && !token.stop_requested(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Records whether the loop ended because of the token rather than by running through all
        // its rounds.
        stopped = token.stop_requested();
    });
    EXPECT_TRUE(stopped) << "the close token was not stopped by Esc";
    // Under 3 s shows the work was cut short well before its 5 s limit.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    // The window itself goes away on later message passes.
    ASSERT_TRUE(pump_until([&] { return !ui_.is_open("probe"); }));
}

TEST_F(Win32UiTest, TypedTextGoesIntoTheModelAndShownTextIsNotWrittenBack) {
    HWND field = ui_.control_window("probe", "field");
    // Characters are sent as WM_CHAR straight to the edit box, bypassing the keyboard. The model's
    // text must equal the GBK bytes of the same string, so text() hands back GBK.
    for (wchar_t c : std::wstring(L"9点"))
        SendMessageW(field, WM_CHAR, c, 1);
    EXPECT_EQ(ui_.text("probe", "field"), tv::gbk("9点"));
    // Bytes that are not GBK show as U+FFFD; the model keeps them as they were set.
    const std::string invalid = "\x81";
    // The model keeps the bytes exactly as they were set, whatever the box displays for them, and
    // text() returns those bytes.
    ui_.set_text("probe", "field", invalid);
    EXPECT_EQ(ui_.text("probe", "field"), invalid);
}

// The accessible name and role of a window's client object. Both stay empty or zero when nothing
// could be read.
struct Reading {
    std::wstring name;
    long role = 0;
};

// Asks MSAA for the window's client object, then reads the name and role of that object itself.
Reading read_accessible(HWND hwnd) {
    Reading reading;
    IAccessible *accessible = nullptr;
    const HRESULT found = AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                     reinterpret_cast<void **>(&accessible));
    // On failure the HRESULT is printed and an empty Reading is returned, so the caller's
    // comparisons fail with a message instead of using a null pointer.
    if (FAILED(found)) {
        std::fprintf(stderr, "AccessibleObjectFromWindow: 0x%08lx\n", static_cast<unsigned long>(found));
        return reading;
    }
    // A VT_I4 variant holding CHILDID_SELF addresses the object itself rather than one of its
    // children.
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    // The returned BSTR belongs to the caller, so it is copied into the Reading and freed.
    if (SUCCEEDED(accessible->get_accName(self, &name)) && name != nullptr) {
        reading.name = name;
        SysFreeString(name);
    }
    VARIANT role;
    VariantInit(&role);
    // Only an integer role is kept; a role reported in any other form leaves 0.
    if (SUCCEEDED(accessible->get_accRole(self, &role)) && role.vt == VT_I4)
        reading.role = role.lVal;
    // Releases the reference that AccessibleObjectFromWindow handed out.
    accessible->Release();
    return reading;
}

// Checks the name and role a screen reader would get for each control of "probe".
TEST_F(Win32UiTest, ScreenReadersGetNamesAndRoles) {
    const struct {
        const char *control;
        std::wstring name;
        long role;
    } cases[] = {
        {"clear", L"频道", ROLE_SYSTEM_STATICTEXT},   {"caption", L"时间", ROLE_SYSTEM_STATICTEXT},
        {"blank", L"图标", ROLE_SYSTEM_STATICTEXT}, // an empty caption: the accessible name stands in
        {"field", L"关机时刻：时", ROLE_SYSTEM_TEXT}, {"picture", L"动画", ROLE_SYSTEM_GRAPHIC},
    };
    // "caption" has both a caption and an accessible name, and its expected name is the caption.
    // "clear" has no accessible name and reads as its caption.
    for (const auto &c : cases) {
        const Reading reading = read_accessible(ui_.control_window("probe", c.control));
        EXPECT_EQ(reading.name, c.name) << c.control;
        EXPECT_EQ(reading.role, c.role) << c.control;
    }
    // A caption set by a handler renames the label at once.
    ui_.set_text("probe", "caption", tv::gbk("12:00:00"));
    EXPECT_EQ(read_accessible(ui_.control_window("probe", "caption")).name, L"12:00:00");
}

// --- the keyboard ---

// A window whose own pictures cannot be read still opens, and says so: one line for each file,
// however often the window opens (the scratch assets folder is empty).
constexpr std::array kPictureControls = {
    ControlDef{.name = "label", .kind = ControlKind::Label, .width = 40, .height = 40, .picture = "cover.jpg"},
    ControlDef{.name = "animation",
               .kind = ControlKind::PictureBox,
               .top = 50,
               .width = 40,
               .height = 40,
               .picture = "spin.gif"},
};
// Both picture controls take part in the window's stacking.
constexpr std::array<std::string_view, 2> kPictureStacking = {"label", "animation"};
// A background picture, an icon and two control pictures each name a file that the scratch folder
// lacks, which gives exactly four expected failure lines.
constexpr WindowDef kPictureWindow{.id = "pictures",
                                   .caption = "图片",
                                   .width = 100,
                                   .height = 100,
                                   .background_picture = "back.jpg",
                                   .icon = "still",
                                   .controls = kPictureControls,
                                   .stacking = kPictureStacking};
// This catalogue has only the pictures window.
constexpr std::array<const WindowDef *, 1> kPictureCatalogue = {&kPictureWindow};

// Opens and closes the window twice, then counts the diagnostic lines for each missing file.
TEST(Win32UiAssets, OwnPicturesThatFailToLoadSayItOnceEach) {
    const std::filesystem::path assets = "scratch-assets";
    // Collects each diagnostic line the toolkit writes, so the lines can be counted.
    tv::platform::fakes::RecordingDiagnostics diagnostics;
    Win32Ui ui{kPictureCatalogue, assets, &diagnostics};
    Context ctx;
    ctx.ui = &ui;
    ui.set_context(ctx);
    // Two rounds: each file must still have exactly one line, so a failure is reported on the
    // first open and not again on the second.
    for (int i = 0; i < 2; ++i) {
        ui.load_window("pictures");
        tv::test::pump_for(ui, 50);
        ui.request_destroy("pictures");
        tv::test::pump_for(ui, 50);
    }
    // Counts lines equal to the whole text, not lines that merely contain it.
    const auto lines_with = [&](const std::string &text) {
        return std::count(diagnostics.lines.begin(), diagnostics.lines.end(), text);
    };
    EXPECT_EQ(lines_with("cannot load the background picture " + (assets / "back.jpg").string()), 1);
    EXPECT_EQ(lines_with("cannot load the picture " + (assets / "cover.jpg").string()), 1);
    EXPECT_EQ(lines_with("cannot load the picture " + (assets / "spin.gif").string()), 1);
    // The icon "still" is looked up as icons/still.png, and a further lookup by size also fails;
    // both go into this single line.
    EXPECT_EQ(lines_with("cannot load the icon " + (assets / "icons" / "still.png").string() +
                         ": no such file, nor one by size"),
              1);
    // The pointers are the toolkit's, read once for every window: one line each, never again.
    const auto pointer_lines = std::count_if(diagnostics.lines.begin(), diagnostics.lines.end(), [](const auto &line) {
        return line.starts_with("cannot load the pointer ");
    });
    // The four file lines plus the pointer lines make up every line written, so nothing else was
    // reported.
    EXPECT_EQ(diagnostics.lines.size(), 4u + static_cast<std::size_t>(pointer_lines))
        << testing::PrintToString(diagnostics.lines);
}

// Calls route_key directly, with no windows, for each combination of key, focused control and Esc
// setting.
TEST(KeyRouting, ThePageSeesEveryKeyFirstAndTheRestGoesWhereTheWindowSays) {
    using tv::ui::win32::KeyAction;
    using tv::ui::win32::KeyPress;
    using tv::ui::win32::KeyTarget;
    using tv::ui::win32::route_key;
    // A page with two links takes two Tabs and gives back the third; it uses no other key.
    struct Page {
        // The page's links that are still left to take a Tab.
        int links = 2;
        int offered = 0;
        // Counts every key offered. It takes only a Tab key-down while a link is left; the check
        // uses the count before the decrement. With 2 links, the first two Tabs are taken and the
        // third finds 0 and is given back.
        bool take(const KeyPress &key) {
            ++offered;
            return key.message == WM_KEYDOWN && key.key == VK_TAB && links-- > 0;
        }
    };
    // Builds a WM_KEYDOWN of the key with the given Shift and Ctrl and the last flag false. The
    // Alt presses below are WM_SYSKEYDOWN with that flag true.
    const auto down = [](WPARAM key, bool shift = false, bool ctrl = false) {
        return KeyPress{WM_KEYDOWN, key, shift, ctrl, false};
    };
    const KeyPress tab = down(VK_TAB), back_tab = down(VK_TAB, true), esc = down(VK_ESCAPE), enter = down(VK_RETURN);
    const KeyPress alt_f4{WM_SYSKEYDOWN, VK_F4, false, false, true};
    // Where the focus is in a case. Only Page gets a page callback, and Button and EditBox set
    // KeyTarget's two flags; DateBox is a target with neither.
    enum class On { Page, Button, EditBox, DateBox };
    // Named so that !kEscCloses reads as a window that Esc does not close.
    constexpr bool kEscCloses = true;
    struct Case {
        const char *what;
        std::vector<KeyPress> keys;
        On on;
        bool esc_closes;
        std::vector<KeyAction> expected;
    };
    using enum KeyAction;
    // Each case lists the keys in order and the action expected for each one.
    const std::vector<Case> cases = {
        {"Tab through a page's two links, then out", {tab, tab, tab}, On::Page, kEscCloses, {Used, Used, FocusNext}},
        {"Shift+Tab in a page", {back_tab}, On::Page, kEscCloses, {Used}},
        {"Tab between controls", {tab, back_tab}, On::EditBox, kEscCloses, {FocusNext, FocusPrevious}},
        {"Ctrl+Tab and Alt+Tab are not focus moves",
         {down(VK_TAB, false, true), {WM_SYSKEYDOWN, VK_TAB, false, false, true}},
         On::Button,
         kEscCloses,
         {System, System}},
        {"the release of Tab and the character it makes",
         {{WM_KEYUP, VK_TAB}, {WM_CHAR, L'\t'}},
         On::Button,
         kEscCloses,
         {System, System}},
        {"Esc in a page that does not use it", {esc}, On::Page, kEscCloses, {Close}},
        {"Esc on a button", {esc}, On::Button, kEscCloses, {Close}},
        {"Esc in a window that Esc does not close", {esc}, On::Button, !kEscCloses, {System}},
        {"Enter and Shift+Enter on a button", {enter, down(VK_RETURN, true)}, On::Button, kEscCloses, {Click, System}},
        {"Enter in an edit box", {enter}, On::EditBox, kEscCloses, {System}},
        {"Alt+F4 is the system's", {alt_f4}, On::Button, kEscCloses, {System}},
        {"the arrows from a button, Ctrl+Down too",
         {down(VK_UP), down(VK_DOWN), down(VK_LEFT), down(VK_RIGHT), down(VK_DOWN, false, true)},
         On::Button,
         kEscCloses,
         {FocusUp, FocusDown, FocusLeft, FocusRight, FocusDown}},
        {"Shift+arrows select, not move",
         {down(VK_DOWN, true), down(VK_LEFT, true)},
         On::Button,
         kEscCloses,
         {System, System}},
        {"an edit box keeps Left and Right for its caret",
         {down(VK_UP), down(VK_DOWN), down(VK_LEFT), down(VK_RIGHT)},
         On::EditBox,
         kEscCloses,
         {FocusUp, FocusDown, System, System}},
        {"the date box and the page keep their arrows",
         {down(VK_UP), down(VK_LEFT)},
         On::DateBox,
         kEscCloses,
         {System, System}},
        {"a page's arrows", {down(VK_DOWN)}, On::Page, kEscCloses, {System}},
    };
    // A new Page for each case, so every case starts with two links.
    for (const Case &c : cases) {
        Page page;
        // KeyTarget is built from Esc closing, whether a button or an edit box has the focus, and
        // an empty page callback.
        KeyTarget target{c.esc_closes, c.on == On::Button, c.on == On::EditBox, {}};
        std::vector<KeyAction> got;
        for (const KeyPress &key : c.keys) {
            // The callback is rebuilt for each key because it holds the current key by reference.
            // It holds page by reference too, so the link count carries over from key to key
            // within a case.
            if (c.on == On::Page)
                target.page = [&page, &key] { return page.take(key); };
            got.push_back(route_key(key, target));
        }
        EXPECT_EQ(got, c.expected) << c.what;
        if (c.on == On::Page) {
            // The page must have been offered every key, including Esc and the arrows, which it
            // gives back.
            EXPECT_EQ(page.offered, static_cast<int>(c.keys.size())) << c.what << ": the page did not see every key";
        }
    }
    // Shift+Tab at a page's first link (the page gives it back) goes to the previous control.
    EXPECT_EQ(route_key(back_tab, KeyTarget{kEscCloses, false, false, [] { return false; }}), FocusPrevious);
    // A page that uses Esc (a script of its own) keeps the window open.
    EXPECT_EQ(route_key(esc, KeyTarget{kEscCloses, false, false, [] { return true; }}), Used);
}

// Logs "click " plus the button's name; only "one" and "two" are bound to it.
void record_click(Context &ctx, const Event &e) {
    ctx.log.push_back("click " + std::string(e.control));
}

// In the definition's order: the browser, two buttons around an edit box and a date box, and a
// hidden button, which Tab passes over.
constexpr std::array kKeyControls = {
    ControlDef{.name = "page", .kind = ControlKind::Browser, .left = 0, .top = 0, .width = 160, .height = 120},
    ControlDef{
        .name = "one", .kind = ControlKind::Button, .left = 170, .top = 10, .width = 60, .height = 23, .caption = "一"},
    ControlDef{.name = "field", .kind = ControlKind::EditBox, .left = 170, .top = 40, .width = 60, .height = 24},
    ControlDef{.name = "date", .kind = ControlKind::DateBox, .left = 170, .top = 70, .width = 120, .height = 24},
    ControlDef{.name = "hidden",
               .kind = ControlKind::Button,
               .left = 240,
               .top = 10,
               .width = 60,
               .height = 23,
               .caption = "隐",
               .visible = false},
    ControlDef{.name = "two",
               .kind = ControlKind::Button,
               .left = 170,
               .top = 100,
               .width = 60,
               .height = 23,
               .caption = "二"},
};
// The stacking lists "page" last, yet Tab starts at "page", the first control defined, so focus
// order follows the definitions rather than this list.
constexpr std::array<std::string_view, 6> kKeyStacking = {"one", "field", "date", "hidden", "two", "page"};
// Only the two shown buttons log clicks; "hidden" has no binding.
constexpr std::array kKeyBindings = {
    Binding{"one", EventKind::Clicked, record_click},
    Binding{"two", EventKind::Clicked, record_click},
};
// Esc closes this window, which the Esc cases and the route_key cases rely on.
constexpr WindowDef kKeyWindow{.id = "keys",
                               .caption = "键盘",
                               .width = 320,
                               .height = 140,
                               .esc_closes = true,
                               .controls = kKeyControls,
                               .stacking = kKeyStacking,
                               .bindings = kKeyBindings};
// The toolkit is given only the keyboard window.
constexpr std::array<const WindowDef *, 1> kKeyCatalogue = {&kKeyWindow};

// Presses the held keys in order, presses and releases the key, then releases the held keys in
// reverse, all in one SendInput. For example ({VK_SHIFT}, VK_TAB) sends Shift down, Tab down, Tab
// up, Shift up.
void send_keys(std::initializer_list<WORD> held, WORD key) {
    std::vector<INPUT> inputs;
    const auto add = [&](WORD vk, bool up) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(in);
    };
    for (WORD h : held)
        add(h, false);
    add(key, false);
    add(key, true);
    for (auto it = std::rbegin(held); it != std::rend(held); ++it)
        add(*it, true);
    // Sending everything in one call keeps other input from splitting the chord.
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Each test starts with "keys" loaded and in front, after 300 ms of the toolkit's passes, three
// times the probe fixture's wait.
class KeyboardTest : public ::testing::Test {
protected:
    // The same order as the probe fixture: context first, then load, then bring to the front.
    void SetUp() override {
        ctx_.ui = &ui_;
        ui_.set_context(ctx_);
        ui_.load_window("keys");
        top_ = ui_.toplevel("keys");
        SetForegroundWindow(top_);
        pump_for(300);
    }
    void TearDown() override {
        if (ui_.is_open("keys"))
            ui_.request_destroy("keys");
        pump_for(50);
    }
    void pump_for(int ms) { tv::test::pump_for(ui_, ms); }
    // The control whose window holds the focus ("page" for the page's own windows), or "".
    std::string focused() const {
        // Controls are checked in definition order and the first match wins. IsChild also counts
        // the browser page's own inner windows as "page".
        const HWND focus = GetFocus();
        for (const ControlDef &def : kKeyControls) {
            const HWND window = ui_.control_window("keys", def.name);
            if (window != nullptr && (window == focus || IsChild(window, focus)))
                return std::string(def.name);
        }
        return {};
    }
    // Brings the window to the front before setting the focus, so the keys SendInput sends next
    // arrive there. 100 ms of passes then let the focus change settle.
    void focus(std::string_view control) {
        SetForegroundWindow(top_);
        SetFocus(ui_.control_window("keys", control));
        pump_for(100);
    }

    Win32Ui ui_{kKeyCatalogue, "nonexistent-assets"};
    Context ctx_;
    HWND top_ = nullptr;
};

TEST_F(KeyboardTest, TabGoesThroughTheShownControlsInTheDefinitionsOrderAndInAndOutOfThePage) {
    // Right after loading, the focus must already be on the first control that takes it.
    EXPECT_EQ(focused(), "page") << "the first control that takes the focus has it when the window shows";
    // The page's windows lie inside the browser control's: the focus went on into them.
    EXPECT_NE(GetFocus(), ui_.control_window("keys", "page"));
    struct Case {
        const char *from;
        std::initializer_list<WORD> held;
        const char *to;
    };
    // The page shows nothing here, so it has no link to take Tab: it gives every Tab back.
    const Case cases[] = {
        {"page", {}, "one"},         {"one", {}, "field"},          {"field", {}, "date"},
        {"date", {}, "two"},         {"two", {}, "page"},           {"page", {VK_SHIFT}, "two"},
        {"one", {VK_SHIFT}, "page"}, {"date", {VK_SHIFT}, "field"}, {"one", {VK_CONTROL}, "one"},
    };
    // Each case first sets and checks its own starting focus, so one miss does not shift the cases
    // after it.
    for (const Case &c : cases) {
        focus(c.from);
        ASSERT_EQ(focused(), c.from);
        send_keys(c.held, VK_TAB);
        pump_for(150);
        EXPECT_EQ(focused(), c.to) << "Tab from " << c.from << " with " << c.held.size() << " key(s) held";
    }
    // The log would hold a click if any Tab had been treated as a press.
    EXPECT_EQ(ctx_.log, std::vector<std::string>{}) << "Tab clicked something";
}

TEST_F(KeyboardTest, FocusRectanglesShowOnlyOnceTheKeyboardMovesTheFocus) {
    const HWND one = ui_.control_window("keys", "one");
    // Reads UISF_HIDEFOCUS from the button's UI state.
    const auto cues_hidden = [&] { return (SendMessageW(one, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) != 0; };
    if (!cues_hidden()) {
        // Does this system keep a window's UI state at all? (Windows does; some Wine versions not.)
        SendMessageW(one, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
        if (!cues_hidden())
            GTEST_SKIP() << "this system keeps no UI state (WM_QUERYUISTATE): the README's check covers it";
        ADD_FAILURE() << "focus rectangles show before any key was used";
    }
    // (200, 20) lies inside "one", which covers 170..230 by 10..33.
    click_at(top_, 200, 20); // on "one"
    pump_for(150);
    EXPECT_EQ(focused(), "one");
    EXPECT_TRUE(cues_hidden()) << "a click showed the focus rectangle";
    send_keys({}, VK_TAB);
    pump_for(150);
    // After a keyboard Tab the cues must show.
    EXPECT_FALSE(cues_hidden()) << "Tab left the focus rectangles hidden";
}

TEST_F(KeyboardTest, RoundedButtonsShowTheWindowBeneathTheirCorners) {
    // After the control look changes, the whole window and its children are invalidated, erased
    // and painted at once.
    ui_.set_control_look(2);
    RedrawWindow(top_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    pump_for(300);
    // Reads from the screen DC, so the pixels are the composed result, including whatever shows
    // through the button's corners.
    HDC screen = GetDC(nullptr);
    const auto at = [&](int x, int y) {
        POINT p{x, y};
        ClientToScreen(top_, &p);
        return GetPixel(screen, p.x, p.y);
    };
    // "one" lies at (170, 10), 60 x 23; the window's background is just left of it.
    const COLORREF beneath = at(166, 20);
    struct Case {
        int x, y;
        bool background;
    };
    // The four corner pixels are (170, 10), (229, 10), (170, 32) and (229, 32), the last column
    // and row of a 60 by 23 button, and must match the background. The middle point (200, 21) must
    // not.
    for (const Case &c :
         {Case{170, 10, true}, Case{229, 10, true}, Case{170, 32, true}, Case{229, 32, true}, Case{200, 21, false}}) {
        if (c.background)
            EXPECT_EQ(at(c.x, c.y), beneath) << "corner pixel (" << c.x << ", " << c.y << ")";
        else
            EXPECT_NE(at(c.x, c.y), beneath) << "the face at (" << c.x << ", " << c.y << ")";
    }
    // Releases the screen DC obtained above.
    ReleaseDC(nullptr, screen);
}

TEST_F(KeyboardTest, TheArrowsMoveTheFocusFromButtonsAndEditBoxesByTheirPlaces) {
    struct Case {
        const char *from;
        WORD key;
        const char *to;
    };
    // "one" has nothing above it and keeps the focus on Up. Right in the edit box moves its caret
    // instead of the focus. Up in the date box changes the date, not the focus.
    const Case cases[] = {
        {"one", VK_DOWN, "field"},    {"field", VK_DOWN, "date"}, {"two", VK_UP, "date"},
        {"field", VK_UP, "one"},      {"one", VK_LEFT, "page"},   {"one", VK_UP, "one"}, // nothing above
        {"field", VK_RIGHT, "field"},                                                    // the caret's
        {"date", VK_UP, "date"},                                                         // the date box's own
    };
    // Each case sets its own starting focus before sending one arrow key.
    for (const Case &c : cases) {
        focus(c.from);
        send_keys({}, c.key);
        pump_for(150);
        EXPECT_EQ(focused(), c.to) << "key " << c.key << " from " << c.from;
    }
}

// Queues Shift+Tab and then Enter while a wait runs.
void CALLBACK shift_tab_then_enter(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    send_keys({VK_SHIFT}, VK_TAB);
    send_keys({}, VK_RETURN);
}

TEST_F(KeyboardTest, KeysHeldDuringAWaitMoveTheFocusAndClickAfterIt) {
    focus("field");
    SetTimer(nullptr, 0, 50, shift_tab_then_enter);
    ui_.wait_for([] { std::this_thread::sleep_for(std::chrono::milliseconds(400)); });
    // During the wait the keys are only held, so the focus has not moved.
    EXPECT_EQ(focused(), "field") << "a key moved the focus during the wait";
    pump_for(300);
    // The replayed Tab still acts as Shift+Tab, long after Shift was released, and moves from
    // "field" back to "one". Enter then clicks "one", the button the earlier key left focused.
    EXPECT_EQ(focused(), "one") << "Shift+Tab, typed during the wait, with Shift up since";
    EXPECT_EQ(ctx_.log, std::vector<std::string>{"click one"}) << "Enter, typed during the wait";
}

TEST_F(KeyboardTest, TheFocusComesBackToItsControlWhenTheWindowComesToTheFront) {
    // A visible popup window of this process that takes the foreground from "keys".
    const HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 400, 300, 50, 50, nullptr,
                                       nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    // A button, the edit box and the page each get the focus back when the window returns to the
    // front.
    for (const char *control : {"two", "field", "page"}) {
        focus(control);
        SetForegroundWindow(other);
        pump_for(150);
        // The switch away must really have happened, or the check below would prove nothing.
        ASSERT_NE(GetForegroundWindow(), top_);
        SetForegroundWindow(top_);
        pump_for(150);
        EXPECT_EQ(focused(), control) << "back in front";
    }
    DestroyWindow(other);
    // A focused control that is hidden hands the focus to the window, which gives it to its first
    // control, in the tab order again.
    focus("two");
    // Hiding the focused "two" hands the focus to the window, which gives it to its first control
    // in tab order, "page".
    ui_.set_visible("keys", "two", false);
    pump_for(100);
    EXPECT_EQ(focused(), "page");
}

TEST_F(KeyboardTest, EnterAndSpaceClickTheFocusedButtonOnly) {
    struct Case {
        const char *on;
        WORD key;
        std::vector<std::string> log;
    };
    // Enter in the edit box, the date box and the page clicks nothing; Enter or Space on a button
    // clicks only that button.
    const Case cases[] = {
        {"one", VK_RETURN, {"click one"}}, {"two", VK_SPACE, {"click two"}}, {"field", VK_RETURN, {}},
        {"date", VK_RETURN, {}},           {"page", VK_RETURN, {}},
    };
    for (const Case &c : cases) {
        ctx_.log.clear();
        focus(c.on);
        send_keys({}, c.key);
        pump_for(150);
        EXPECT_EQ(ctx_.log, c.log) << c.on;
        // The key must not move the focus either.
        EXPECT_EQ(focused(), c.on) << "the key moved the focus";
    }
    // None of these keys closes the window.
    EXPECT_TRUE(ui_.is_open("keys"));
}

TEST_F(KeyboardTest, EscAndAltF4CloseTheWindowWhereverTheFocusIs) {
    struct Case {
        const char *on;
        std::initializer_list<WORD> held;
        WORD key;
    };
    // Esc on each kind of control, and Alt+F4 on a button, must each close the window.
    const Case cases[] = {
        {"page", {}, VK_ESCAPE}, {"one", {}, VK_ESCAPE},    {"field", {}, VK_ESCAPE},
        {"date", {}, VK_ESCAPE}, {"two", {VK_MENU}, VK_F4},
    };
    for (const Case &c : cases) {
        // The previous case closed the window, so it is loaded again, and top_ updated, before the
        // next one.
        if (!ui_.is_open("keys")) {
            ui_.load_window("keys");
            top_ = ui_.toplevel("keys");
            pump_for(300);
        }
        focus(c.on);
        send_keys(c.held, c.key);
        // Waits up to 3 s for the window to close.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (ui_.is_open("keys") && std::chrono::steady_clock::now() < until)
            pump_for(20);
        EXPECT_FALSE(ui_.is_open("keys")) << "key " << c.key << " on " << c.on;
        pump_for(50);
    }
    // WebView2 reads its keys in its own process and hands back an Esc its page did not use as a
    // key of the browser control's window.
    ui_.load_window("keys");
    pump_for(300);
    // Posts Esc straight to the browser control's window, the way an Esc the page gave back
    // arrives. The lParam of 1 is a repeat count of one.
    PostMessageW(ui_.control_window("keys", "page"), WM_KEYDOWN, VK_ESCAPE, 1);
    pump_for(300);
    EXPECT_FALSE(ui_.is_open("keys")) << "an Esc handed back by the page";
}

// A window whose button opens a popup where the app's handlers open theirs (at the pointer), and
// whose created handler opens a second window by itself, as the portal opens its notice board.
void popup_at_pointer(Context &ctx, const Event &) {
    // Opens the popup of "more" at the current pointer position.
    ctx.ui->popup_menu("opener", "more", ctx.ui->mouse_position());
}
// The created handler first shows the opener, then loads "board" with no user action.
void show_then_open_board(Context &ctx, const Event &) {
    ctx.ui->set_window_visible("opener", true);
    ctx.ui->load_window("board");
}
// Six colours for the menu look. The popup test expects the sixth at the menu's edge and the fifth
// just inside it.
constexpr std::array kMenuLook{rgb(0xFFFFFF), rgb(0xFF80C0), rgb(0xFFFFFF),
                               rgb(0xFF80C0), rgb(0xFFECF5), rgb(0xFFC1DA)};
// The MenuStyler is invisible and carries the menu's font and colours.
constexpr std::array kOpenerControls = {
    ControlDef{.name = "more",
               .kind = ControlKind::Button,
               .left = 20,
               .top = 20,
               .width = 64,
               .height = 23,
               .caption = "↓更多↑"},
    ControlDef{
        .name = "next", .kind = ControlKind::Button, .left = 20, .top = 60, .width = 64, .height = 23, .caption = "下"},
    ControlDef{.name = "menu look",
               .kind = ControlKind::MenuStyler,
               .visible = false,
               .font = Font{.family = "SimSun", .height_px = 12},
               .menu_colors = kMenuLook},
};
constexpr std::array<std::string_view, 2> kOpenerStacking = {"more", "next"};
// The empty name binds Created to the window itself rather than to a control.
constexpr std::array kOpenerBindings = {
    Binding{"more", EventKind::Clicked, popup_at_pointer},
    Binding{"", EventKind::Created, show_then_open_board},
};
// Both items hang off "more" and log through record_choice.
constexpr std::array kOpenerMenu = {
    MenuItemDef{"more", "一", tv::test::record_choice},
    MenuItemDef{"more", "二", tv::test::record_choice},
};
constexpr std::array kBoardControls = {
    ControlDef{
        .name = "ok", .kind = ControlKind::Button, .left = 10, .top = 10, .width = 60, .height = 23, .caption = "好"},
};
constexpr std::array<std::string_view, 1> kBoardStacking = {"ok"};
// "board" is always on top; "opener" owns the popup menu and the created handler.
constexpr std::array<const WindowDef, 2> kOpenerWindows = {
    WindowDef{.id = "opener",
              .caption = "开",
              .width = 240,
              .height = 120,
              .controls = kOpenerControls,
              .stacking = kOpenerStacking,
              .menu = kOpenerMenu,
              .bindings = kOpenerBindings},
    WindowDef{.id = "board",
              .caption = "公告",
              .width = 120,
              .height = 80,
              .always_on_top = true,
              .controls = kBoardControls,
              .stacking = kBoardStacking},
};
// Points into kOpenerWindows, which lives for the whole program.
constexpr std::array<const WindowDef *, 2> kOpenerCatalogue = {&kOpenerWindows[0], &kOpenerWindows[1]};

// Where the popup menu appeared and the colours of its edge and of a point just inside it, read
// from inside its own loop once it has been up for a few ticks; this then ends it.
RECT g_menu_place{};
// CLR_INVALID marks a colour that has not been read yet.
COLORREF g_menu_edge = CLR_INVALID, g_menu_inside = CLR_INVALID;
int g_menu_ticks = 0;
// Runs inside the popup's own modal loop. "#32768" is the window class of system popup menus. It
// waits for three ticks with the menu visible before reading, then notes the menu's rectangle and
// two pixels, and ends the menu with EndMenu.
void CALLBACK note_menu_and_end_it(HWND, UINT, UINT_PTR id, DWORD) {
    const HWND menu = FindWindowW(L"#32768", nullptr);
    if (menu == nullptr || !IsWindowVisible(menu) || ++g_menu_ticks < 3)
        return;
    KillTimer(nullptr, id);
    GetWindowRect(menu, &g_menu_place);
    const HDC dc = GetWindowDC(menu);
    // Half the menu's height; GetWindowDC uses window coordinates, so x = 0 is the outermost
    // column of the menu.
    const int middle = (g_menu_place.bottom - g_menu_place.top) / 2;
    g_menu_edge = GetPixel(dc, 0, middle);
    g_menu_inside = GetPixel(dc, 1, middle);
    ReleaseDC(menu, dc);
    EndMenu();
}

// "opener" is loaded in SetUp, and its created handler opens "board" during the 300 ms that
// follow.
class OpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx_.ui = &ui_;
        ui_.set_context(ctx_);
        ui_.load_window("opener");
        pump_for(300);
    }
    void TearDown() override {
        // Closes "board" before "opener"; either may already be gone.
        for (const char *window : {"board", "opener"})
            if (ui_.is_open(window))
                ui_.request_destroy(window);
        pump_for(50);
    }
    void pump_for(int ms) { tv::test::pump_for(ui_, ms); }

    Win32Ui ui_{kOpenerCatalogue, "nonexistent-assets"};
    Context ctx_;
};

TEST_F(OpenerTest, AWindowTheProgramOpensByItselfLeavesTheActivationAndTheFocusWhereTheyAre) {
    const HWND opener = ui_.toplevel("opener");
    // "board" was opened by the created handler alone, during SetUp.
    const HWND board = ui_.toplevel("board");
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(IsWindowVisible(board)) << "the board shows";
    // The opener keeps the activation even though "board", always on top, appeared after it.
    EXPECT_EQ(GetActiveWindow(), opener) << "the opener keeps the activation";
    // "more", the first control, has the focus.
    EXPECT_EQ(GetFocus(), ui_.control_window("opener", "more"));
    send_keys({}, VK_TAB);
    pump_for(150);
    // Tab moves to "next" at once, without any click on the opener first.
    EXPECT_EQ(GetFocus(), ui_.control_window("opener", "next")) << "Tab works in the opener at once";
}

TEST_F(OpenerTest, APopupFramedInTheMenuLookDropsFromItsButtonWhenOpenedByKeysElseAtThePointer) {
    const HWND opener = ui_.toplevel("opener");
    const HWND button = ui_.control_window("opener", "more");
    RECT at_button{};
    GetWindowRect(button, &at_button);
    struct Case {
        const char *how;
        bool keys;
    };
    // The popup is opened with Space, with Enter and with a click, in that order.
    for (const Case c : {Case{"Space", true}, Case{"Enter", true}, Case{"click", false}}) {
        SetForegroundWindow(opener);
        SetFocus(button);
        pump_for(100);
        // Resets what the timer callback writes, so each way is judged only on its own popup.
        g_menu_place = RECT{};
        g_menu_ticks = 0;
        g_menu_edge = g_menu_inside = CLR_INVALID;
        // A 20 ms thread timer that keeps firing inside the menu's loop until note_menu_and_end_it
        // kills it.
        SetTimer(nullptr, 0, 20, note_menu_and_end_it);
        POINT pointer{};
        if (c.keys) {
            // Moves the pointer away from the button, so a menu placed at the pointer would not
            // match the button's corner.
            SetCursorPos(at_button.right + 100, at_button.bottom + 40); // well away from the button
            pump_for(50);
            GetCursorPos(&pointer);
            send_keys({}, std::string_view(c.how) == "Space" ? VK_SPACE : VK_RETURN);
        } else {
            // (10, 5) lies inside the 64 by 23 button.
            click_at(button, 10, 5);
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // A right edge of 0 means the callback has not written the place yet; waits up to 5 s.
        while (g_menu_place.right == 0 && std::chrono::steady_clock::now() < until)
            pump_for(20);
        ASSERT_NE(g_menu_place.right, 0) << c.how << ": no popup";
        // Framed as the menu look says: its border colour at the edge, its background inside.
        EXPECT_EQ(g_menu_edge, RGB(0xFF, 0xC1, 0xDA)) << c.how;
        EXPECT_EQ(g_menu_inside, RGB(0xFF, 0xEC, 0xF5)) << c.how;
        if (c.keys) {
            // Opened by keys, the menu drops from the button's bottom-left corner.
            EXPECT_EQ(g_menu_place.left, at_button.left) << c.how;
            EXPECT_EQ(g_menu_place.top, at_button.bottom) << c.how;
        } else {
            // Opened by a click, the menu's corner is at the pointer, which click_at left on the
            // click point.
            GetCursorPos(&pointer);
            EXPECT_EQ(g_menu_place.left, pointer.x) << c.how;
            EXPECT_EQ(g_menu_place.top, pointer.y) << c.how;
        }
        // Lets the ended menu's messages run before the next way is tried.
        pump_for(100);
    }
}

} // namespace
