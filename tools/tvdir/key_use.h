#pragma once
// What the portal does with the value of each directory key.
#include <array>
#include <string_view>
#include <utility>

namespace tv::tvdir {

enum class KeyUse {
    ScanValue,      // appended to every channel's player address
    Switch,         // read as a number at start-up
    Notice,         // text shown on a board
    ChannelAddress, // the start of a channel's player address
    PageAddress,    // loaded in the player area as it is (信息通道, 施展咒语)
    Link,           // handed to the desktop's browser
};

namespace detail {
inline constexpr std::array<std::pair<std::string_view, KeyUse>, 8> kUses{{
    {"水平扫描", KeyUse::ScanValue},
    {"垂直扫描", KeyUse::ScanValue},
    {"智能公告", KeyUse::Notice},
    {"智变公告", KeyUse::Notice},
    {"智能识别", KeyUse::Switch},
    {"解除封印", KeyUse::Switch},
    {"信息通道", KeyUse::PageAddress},
    {"施展咒语", KeyUse::PageAddress},
}};
} // namespace detail

// The use of a key; every key not named above is a channel or a link.
KeyUse use_of(std::string_view utf8_key);

// Whether the key's value is an address the portal loads or opens.
constexpr bool holds_address(KeyUse use) {
    return use == KeyUse::ChannelAddress || use == KeyUse::PageAddress || use == KeyUse::Link;
}

} // namespace tv::tvdir
