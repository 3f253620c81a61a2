// The main window: player area, channel column, clock and calendar, tools panel, menus.
#include "app/control_builders.h"
#include "app/main_window_behaviour.h"
#include "app/start_up.h"
#include "app/window_definitions.h"
#include "context/main_window_names.h"
#include "directory_access/links.h"
#include "playback/channels.h"
#include "secondary_windows/remote_control.h"
#include "tools_panel/launchers.h"
#include "tools_panel/lucky_numbers.h"
#include "tools_panel/scheduled_power_off.h"

#include <array>

namespace tv::app {

namespace {
using namespace build;
using namespace main_controls;

// These are bold fonts at 16 and 12 px. kRowFont is for the shutdown row's date box and labels,
// and kBoxFont is for the small edit boxes of that row and of the lucky-number picker.
constexpr Font kRowFont = song(16, 700);
constexpr Font kBoxFont = song(12, 700);
// These six colours are passed as menu_colors to the menu styler control 超级菜单1 at the end of
// kControls, and that control decides how each index is used.
constexpr std::array<Color, 6> kMenuColors{rgb(0xFFFFFF), rgb(0xFF80C0), rgb(0xFFFFFF),
                                           rgb(0xFF80C0), rgb(0xFFECF5), rgb(0xFFC1DA)};

// The channel buttons in the channel table's order: nine down the left column, the rest down the
// right one.
constexpr auto channel_buttons() {
    // The row is i%9, giving the top 48+24*row. The first nine table rows take x 520 and all later
    // ones x 592, so index 10 lands at x 592, top 72. The right column's fixed buttons start at
    // top 192, which is row 6. More than fifteen table rows therefore put channel buttons on top
    // of them, and a nineteenth row wraps back to top 48 over the tenth.
    return rows_of(directory::kChannelButtons, [](const directory::ChannelButton &channel, std::size_t i) {
        const int row = static_cast<int>(i % 9);
        // Each channel button is 23 high on a 24-pixel pitch, leaving a one-pixel gap between
        // rows.
        return button(channel.control, i < 9 ? 520 : 592, 48 + 24 * row, 64, 23, channel.caption);
    });
}

// The launcher buttons in the launcher table's order: two rows of four.
constexpr auto launcher_buttons() {
    // Column i%4 steps x by 96 from 72, and row i/4 steps the top by 32 from 336, so index 5 gives
    // column 1, row 1, at (168, 368). A ninth launcher would start a third row at top 400 and,
    // being 23 high, run past the window's 420-pixel height.
    return rows_of(tools_panel::kLaunchers, [](const tools_panel::Launcher &launcher, std::size_t i) {
        const int column = static_cast<int>(i % 4);
        const int row = static_cast<int>(i / 4);
        // Buttons 77 wide on a 96-pixel pitch leave 19 pixels between columns.
        return button(launcher.button, 72 + 96 * column, 336 + 32 * row, 77, 23, launcher.caption);
    });
}

// clang-format off
constexpr auto kControls = join(std::to_array<ControlDef>({
    // Player area
    {.name = kBrowser, .kind = ControlKind::Browser, .left = 0, .top = 0, .width = 504, .height = 420,
     .browser_text_size = 2, .browser_silent = true, .accessible_name = "电视播放页"},
    {.name = kCover, .kind = ControlKind::Label, .left = 0, .top = 0, .width = 504, .height = 420, .frame = 3,
     .back_color = rgb(0x000000), .picture = "cover.jpg", .accessible_name = "封面：电视机与节目标题"},
    {.name = kTitle, .kind = ControlKind::Label, .left = 8, .top = 8, .width = 185, .height = 20,
     .caption = "岚泽·多功能网络电视 V 8.7s", .frame = 1, .effect = TextEffect::DarkShadow,
     .text_color = rgb(0xFFFF00), .gradient = Gradient{rgb(0x000000), rgb(0xFF0000), rgb(0x000000)},
     .h_align = HAlign::Center, .v_align = VAlign::Middle},
    {.name = kSeparatorBox, .kind = ControlKind::EditBox, .left = 200, .top = 8, .width = 20, .height = 20,
     .caption = directory::kAddressSeparator, .visible = false, .frame = 1, .text_color = rgb(0x00FF00),
     .back_color = rgb(0x000000), .h_align = HAlign::Center, .v_align = VAlign::Middle,
     .accessible_name = "网址分隔符"},
    // Channel column
    clear_label(kExtrasPopupLabel, 504, 16, 167, 20, "频道选择", rgb(0xFF0080), TextEffect::DarkShadow, song(15, 700),
                HAlign::Center, false, Pointer::PinkArrow),
}),
    channel_buttons(),
    std::to_array<ControlDef>({
    button(kInformationButton, 592, 192, 64, 23, "信息通道"),
    button(kMoreButton, 592, 216, 64, 23, "↓更多↑"),
    button(kToolsViewButton, 592, 240, 64, 23, "〓变形〓"),
    // Clock and calendar
    clear_label(kCredit, 512, 264, 150, 24, "听松小筑·出品", rgb(0x000000), TextEffect::LightShadow, song(12),
                HAlign::Center, false, Pointer::BlueArrow),
    {.name = kClock, .kind = ControlKind::Label, .left = 512, .top = 288, .width = 150, .height = 25, .frame = 1,
     .effect = TextEffect::DarkShadow, .text_color = rgb(0x00FF00), .back_color = rgb(0x000000),
     .h_align = HAlign::Center, .v_align = VAlign::Middle, .font = Font{"Arial Black", 21, 400},
     .accessible_name = "时钟"},
    spoken_as(clear_label(kCalendar, 512, 320, 150, 88, "", rgb(0xFF0000), TextEffect::Raised, kDefaultFont,
                          HAlign::Center, true, Pointer::PinkSquare),
              "日历"),
    // Tools panel: the shutdown row
    clear_label("透明标签3", 24, 16, 80, 24, "电脑将于", rgb(0xFFFF00), TextEffect::DarkShadow, kRowFont),
    {.name = kShutdownDate, .kind = ControlKind::DateBox, .left = 104, .top = 16, .width = 152, .height = 24,
     .frame = 1, .font = kRowFont, .accessible_name = "关机日期（如 2027年3月1日 或 2027-03-01）"},
    spoken_as(dark_edit(kShutdownHour, 272, 16, 25, 24, rgb(0xFF0000), kBoxFont), "关机时刻：时"),
    clear_label("透明标签4", 296, 16, 25, 24, "时", rgb(0xFF0000), TextEffect::LightShadow, kRowFont),
    spoken_as(dark_edit(kShutdownMinute, 320, 16, 25, 24, rgb(0x00FF00), kBoxFont), "关机时刻：分"),
    clear_label("透明标签5", 344, 16, 25, 24, "分", rgb(0x00FF00), TextEffect::LightShadow, kRowFont),
    spoken_as(dark_edit(kShutdownSecond, 368, 16, 25, 24, rgb(0x0000FF), kBoxFont), "关机时刻：秒"),
    clear_label("透明标签6", 392, 16, 86, 24, "秒·关 机", rgb(0x0000FF), TextEffect::LightShadow, kRowFont),
    // Tools panel: the lucky-number picker
    clear_label(kLuckyTitle, 136, 128, 233, 45, "七 星 彩 选 号 机", rgb(0x800080), TextEffect::LightShadow,
                Font{"楷体_GB2312", 24, 700}, HAlign::Center, false, Pointer::PinkArrow),
    spoken_as(dark_edit(kDigitBoxes[0], 144, 184, 25, 24, rgb(0xFF0000), kBoxFont), "选号第一位"),
    spoken_as(dark_edit(kDigitBoxes[1], 176, 184, 25, 24, rgb(0xFF8000), kBoxFont), "选号第二位"),
    spoken_as(dark_edit(kDigitBoxes[2], 208, 184, 25, 24, rgb(0xFFFF00), kBoxFont), "选号第三位"),
    spoken_as(dark_edit(kDigitBoxes[3], 240, 184, 25, 24, rgb(0x00FF00), kBoxFont), "选号第四位"),
    spoken_as(dark_edit(kDigitBoxes[4], 272, 184, 25, 24, rgb(0x00FFFF), kBoxFont), "选号第五位"),
    spoken_as(dark_edit(kDigitBoxes[5], 304, 184, 25, 24, rgb(0x0000FF), kBoxFont), "选号第六位"),
    spoken_as(dark_edit(kDigitBoxes[6], 336, 184, 25, 24, rgb(0x800080), kBoxFont), "选号第七位"),
    button(kLuckyButton, 144, 224, 218, 30, " 幸    运     开    始 "),
    // Tools panel: tool buttons
    button(kSettingsButton, 168, 296, 77, 23, "控制面板"),
    button(kShowPictureButton, 264, 296, 77, 23, "矩阵系统"),
}),
    launcher_buttons(),
    std::to_array<ControlDef>({
    // Side buttons and the picture box
    button(kHidePictureButton, 24, 176, 40, 40, "财富软件"),
    button(kTvViewButton, 448, 176, 40, 40, "回到电视"),
    {.name = kPicture, .kind = ControlKind::PictureBox, .left = 72, .top = 64, .width = 365, .height = 262,
     .frame = 1, .picture = "animation.gif", .accessible_name = "动画：七个号码球绕金星转动，下方写着七星彩天天好运"},
    // Invisible components
    clock_timer(kTimer, 440, 352, 48, 40, 1000),
    invisible(kTips, ControlKind::BalloonTips, 456, 8, 40, 40),
    {.name = "超级菜单1", .kind = ControlKind::MenuStyler, .left = 8, .top = 32, .width = 50, .height = 48,
     .visible = false, .font = song(12), .menu_colors = kMenuColors},
}));
// clang-format on

constexpr auto channel_button_name = [](const directory::ChannelButton &channel, std::size_t) {
    // Stacking needs only names, so these lambdas take the control name from each table row.
    // Through rows_of_last_first the channel and launcher buttons enter kStacking in reverse table
    // order, just as the hand-written runs list the digit boxes from the seventh back to the
    // first. kStacking puts the separator box, title, cover and browser above everything else, so
    // the player area covers the tools panel until on_tools_view_clicked hides them. It also puts
    // kPicture above the lucky-number controls it overlaps. The timer, balloon tips and menu
    // styler are not stacked.
    return channel.control;
};
constexpr auto launcher_button_name = [](const tools_panel::Launcher &launcher, std::size_t) {
    return launcher.button;
};

// clang-format off
constexpr auto kStacking = join(
    std::to_array<std::string_view>({
        kSeparatorBox,       kTitle,              kCover,
        kBrowser,            kInformationButton,
    }),
    rows_of_last_first(directory::kChannelButtons, channel_button_name),
    std::to_array<std::string_view>({
        kPicture,
        kLuckyTitle,         kLuckyButton,        kDigitBoxes[6],
        kDigitBoxes[5],      kDigitBoxes[4],      kDigitBoxes[3],
        kDigitBoxes[2],      kDigitBoxes[1],      kDigitBoxes[0],
        "透明标签6",         "透明标签5",         "透明标签4",
        "透明标签3",         kShowPictureButton,  kSettingsButton,
        kShutdownSecond,     kShutdownMinute,     kShutdownHour,
        kShutdownDate,       kTvViewButton,       kHidePictureButton,
    }),
    rows_of_last_first(tools_panel::kLaunchers, launcher_button_name),
    std::to_array<std::string_view>({
        kCredit,
        kCalendar,           kClock,              kExtrasPopupLabel,
        kToolsViewButton,    kMoreButton,
    }));
// clang-format on

// The channel items in the channel table's order, then the link items and the extras.
constexpr auto kMenu = join(rows_of(directory::kChannelItems,
                                    [](const directory::ChannelBinding &channel, std::size_t) {
                                        // Each row of kChannelItems becomes an item of the
                                        // kChannelPopup menu with the handler the channel buttons
                                        // use, so playback::on_channel_chosen is reached from both
                                        // buttons and menu items. The three link items follow
                                        // under the same popup, and the extras popup holds close,
                                        // minimise and the chat link.
                                        return MenuItemDef{kChannelPopup, channel.control, playback::on_channel_chosen};
                                    }),
                            std::to_array<MenuItemDef>({
                                {kChannelPopup, kOnDemandItem, directory_access::on_link_control},
                                {kChannelPopup, kUpdateItem, directory_access::on_link_control},
                                {kChannelPopup, kAuthorChannelItem, directory_access::on_link_control},
                                {kExtrasPopup, "关闭", on_close_chosen},
                                {kExtrasPopup, "最小", on_minimise_chosen},
                                {kExtrasPopup, "作者", on_chat_chosen},
                            }));

// on_click binds the Clicked event and on_press the LeftButtonDown event. Below, buttons take
// on_click, while the four labels (credit, extras title, calendar and lucky title) take on_press.
constexpr Binding on_click(std::string_view control, Handler handler) {
    return {control, EventKind::Clicked, handler};
}
constexpr Binding on_press(std::string_view control, Handler handler) {
    return {control, EventKind::LeftButtonDown, handler};
}

// The binding with an empty control name attaches on_main_window_created to the window's own
// Created event. kControls, kStacking and kBindings all draw from directory::kChannelButtons and
// tools_panel::kLaunchers, so a row added to either table gets its button, its stacking place and
// its click binding together, within the layout limits of channel_buttons and launcher_buttons.
constexpr auto kBindings = join(std::to_array<Binding>({{"", EventKind::Created, on_main_window_created}}),
                                rows_of(directory::kChannelButtons,
                                        [](const directory::ChannelButton &channel, std::size_t) {
                                            // Every channel button reaches the same handler, since
                                            // the binding holds only the control name and no
                                            // index.
                                            return on_click(channel.control, playback::on_channel_chosen);
                                        }),
                                std::to_array<Binding>({
                                    on_click(kInformationButton, playback::on_information_channel),
                                    on_click(kMoreButton, on_channel_popup_clicked),
                                    on_click(kToolsViewButton, on_tools_view_clicked),
                                    on_click(kHidePictureButton, on_hide_picture_clicked),
                                    on_click(kTvViewButton, on_tv_view_clicked),
                                    on_click(kShowPictureButton, on_show_picture_clicked),
                                    on_press(kCredit, directory_access::on_link_control),
                                    on_press(kExtrasPopupLabel, on_extras_popup_pressed),
                                    on_press(kCalendar, on_calendar_pressed),
                                    on_press(kLuckyTitle, secondary_windows::on_title_label_pressed),
                                }),
                                rows_of(tools_panel::kLaunchers,
                                        [](const tools_panel::Launcher &launcher, std::size_t) {
                                            // All launcher buttons share on_launcher_clicked, as
                                            // the channel buttons share theirs. The three time
                                            // boxes below likewise share one focus handler, while
                                            // the date box has no binding.
                                            return on_click(launcher.button, tools_panel::on_launcher_clicked);
                                        }),
                                std::to_array<Binding>({
                                    on_click(kSettingsButton, tools_panel::on_settings_clicked),
                                    on_click(kLuckyButton, tools_panel::on_lucky_clicked),
                                    {kShutdownHour, EventKind::GotFocus, tools_panel::on_shutdown_field_focus},
                                    {kShutdownMinute, EventKind::GotFocus, tools_panel::on_shutdown_field_focus},
                                    {kShutdownSecond, EventKind::GotFocus, tools_panel::on_shutdown_field_focus},
                                    {kTimer, EventKind::Periodic, on_main_timer_tick},
                                }));

// The caption views kMainCaption, a namespace-scope constant, so the view stays valid. The width
// of 671 is where the extras title ends (504 + 167), and the height of 420 matches the browser and
// cover. No background colour is set, only background.jpg. The window can be dragged from
// anywhere, Esc closes it, and it cannot be maximised.
constexpr WindowDef kMainWindowDef{
    .id = kMainWindow,
    .caption = kMainCaption.view(),
    .width = 671,
    .height = 420,
    .background = std::nullopt,
    .background_picture = "background.jpg",
    .icon = "tvportal",
    .minimize_allowed = true,
    .maximize_allowed = false,
    .in_taskbar = true,
    .always_on_top = false,
    .shape = Shape::Rectangle,
    .drag_anywhere = true,
    .esc_closes = true,
    .controls = kControls,
    .stacking = kStacking,
    .menu = kMenu,
    .bindings = kBindings,
};

} // namespace

// Returns the compile-time table itself, which lives for the whole run, so window_catalogue can
// keep its address.
const ui::WindowDef &main_window() {
    return kMainWindowDef;
}

} // namespace tv::app
