#pragma once
// Names of the main window's controls and popup heads that its definition and the handlers
// share. Controls that only the definition mentions keep their names there.
#include <array>
#include <string_view>

namespace tv::main_controls {

// Player area
inline constexpr std::string_view kBrowser = "超文本浏览框1";
inline constexpr std::string_view kCover = "封面";
inline constexpr std::string_view kTitle = "标签1";
inline constexpr std::string_view kSeparatorBox = "虚拟显卡";

// Channel column
// The label captioned "频道选择"; a press on it opens the extras popup (kExtrasPopup).
inline constexpr std::string_view kExtrasPopupLabel = "透明标签2";
// The 15 channel buttons are named in the channel table (src/directory/channel_table.h).
inline constexpr std::string_view kInformationButton = "按钮16";
inline constexpr std::string_view kMoreButton = "按钮17";
inline constexpr std::string_view kToolsViewButton = "按钮18";

// Clock and calendar
inline constexpr std::string_view kCredit = "透明标签1";
inline constexpr std::string_view kClock = "time";
inline constexpr std::string_view kCalendar = "日期";

// Tools panel: the shutdown row
inline constexpr std::string_view kShutdownDate = "日期框1";
inline constexpr std::string_view kShutdownHour = "编辑框1";
inline constexpr std::string_view kShutdownMinute = "编辑框2";
inline constexpr std::string_view kShutdownSecond = "编辑框3";

// Tools panel: the lucky-number picker
inline constexpr std::string_view kLuckyTitle = "透明标签7";
inline constexpr std::array<std::string_view, 7> kDigitBoxes{"编辑框4", "编辑框5", "编辑框6", "编辑框7",
                                                             "编辑框8", "编辑框9", "编辑框10"};
inline constexpr std::string_view kLuckyButton = "按钮31";

// Tools panel: tool buttons
inline constexpr std::string_view kSettingsButton = "按钮29";
inline constexpr std::string_view kShowPictureButton = "按钮30";
// The 8 launcher buttons are named in the launcher table (src/tools_panel/launchers.h).

// Side buttons and the picture box
inline constexpr std::string_view kHidePictureButton = "按钮27";
inline constexpr std::string_view kTvViewButton = "按钮28";
inline constexpr std::string_view kPicture = "图片框1";

// Invisible components
inline constexpr std::string_view kTimer = "时钟1";
inline constexpr std::string_view kTips = "气球提示框1";

// Popup heads
inline constexpr std::string_view kChannelPopup = "地方卫视";
inline constexpr std::string_view kExtrasPopup = "附加功能";

// Items of the channel popup that open a directory link (the channel items are in the channel table)
inline constexpr std::string_view kOnDemandItem = "点播引擎";
inline constexpr std::string_view kUpdateItem = "软件升级";
inline constexpr std::string_view kAuthorChannelItem = "作者频道";

} // namespace tv::main_controls
