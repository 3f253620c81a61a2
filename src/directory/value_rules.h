#pragma once
// What the portal makes of a directory value: an address it may hand on, a switch that is on.
#include <string_view>

namespace tv::directory {

// Whether a directory value may be handed to the desktop or loaded: only http and https addresses.
// The page travels over plain HTTP, so a tampered value must not open local files or programs.
bool is_web_address(std::string_view gbk_value);

// Whether a switch value, read as a number, exceeds the baseline by more than 1e-7.
bool switch_on(std::string_view gbk_value, std::string_view gbk_baseline);

} // namespace tv::directory
