#pragma once
// Names of the remote-control bar's controls that its definition and the handlers share.
#include <string_view>

namespace tv::remote_controls {

inline constexpr std::string_view kCalendar = "日期";
inline constexpr std::string_view kClock = "time";
inline constexpr std::string_view kWebButton = "上网";
inline constexpr std::string_view kRadioButton = "广播";
inline constexpr std::string_view kNewspaperButton = "报纸";
inline constexpr std::string_view kMusicButton = "音乐";
inline constexpr std::string_view kRecommendedButton = "推荐";
inline constexpr std::string_view kExitButton = "退出";
inline constexpr std::string_view kNotice = "公告";
inline constexpr std::string_view kTimer = "时钟1";
inline constexpr std::string_view kTips = "气球提示框1";

} // namespace tv::remote_controls
