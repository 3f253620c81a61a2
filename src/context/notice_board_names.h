#pragma once
// Names of the notice board's controls that its definition and the handlers share.
#include <string_view>

namespace tv::notice_controls {

inline constexpr std::string_view kHeading = "透明标签1";
inline constexpr std::string_view kNotice = "透明标签2";
inline constexpr std::string_view kCount = "标签1";
inline constexpr std::string_view kTimer = "时钟1";
inline constexpr std::string_view kTips = "气球提示框1";

} // namespace tv::notice_controls
