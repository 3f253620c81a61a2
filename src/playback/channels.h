#pragma once
// Playing the channels: the handlers of the 60 channel controls and of the information channel.
// Which key each control plays, and how an address is composed, is the channel table
// (src/directory/channel_table.h).
#include "context/context.h"
#include "directory/channel_table.h"

namespace tv::playback {

// The player address of a channel key, composed from the directory and the text of the hidden
// separator box.
Text player_address(Context &ctx, directory::DirectoryKey key);

// The key a channel button or channel item plays; nullptr when the control is neither.
const directory::DirectoryKey *channel_key_of(const ui::Event &event);

// Clicked handler of 按钮1..按钮15 and selected handler of the 45 channel items.
void on_channel_chosen(Context &ctx, const ui::Event &event);
// Clicked handler of 按钮16: loads the 信息通道 value unchanged.
void on_information_channel(Context &ctx, const ui::Event &event);

} // namespace tv::playback
