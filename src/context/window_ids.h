#pragma once
// Window ids of the three definitions.
#include <string_view>

namespace tv {

inline constexpr std::string_view kMainWindow = "main";
inline constexpr std::string_view kNoticeBoard = "notice_board";
inline constexpr std::string_view kRemoteControl = "remote_control";

} // namespace tv
