#pragma once
// `tvdir show`: every directory value of a page as the portal would store it, one line per key.
#include "escape.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tv::tvdir {

// The lines "KEY=VALUE" of the start-up, notice-board and remote-control reads (each in lookup
// order), then "switch 智能识别 on|off" and "switch 解除封印 on|off" against the baseline "0".
std::string dump_page(std::string_view body);

} // namespace tv::tvdir
