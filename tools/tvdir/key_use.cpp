#include "key_use.h"

#include "playback/channels.h"

namespace tv::tvdir {

KeyUse use_of(std::string_view utf8_key) {
    for (const auto &[key, use] : detail::kUses)
        if (key == utf8_key)
            return use;
    return playback::is_channel_key(utf8_key) ? KeyUse::ChannelAddress : KeyUse::Link;
}

} // namespace tv::tvdir
