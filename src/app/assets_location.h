#pragma once
// Where the pictures, icons, pointers and font aliases are found, and the built-in stream player.
#include "platform/diagnostics.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace tv::app {

// <prefix>/share/tvportal/assets next to an installed executable; otherwise the source tree's
// assets folder that the build was configured with. When neither is a folder, says so on
// `diagnostics` (the windows then show without pictures, icons and pointers) and answers the
// source tree's.
std::string assets_dir(platform::Diagnostics &diagnostics);

// The same for an executable at `executable` (empty: not known) and a source tree's assets
// folder `source_assets`.
std::string assets_dir_for(const std::filesystem::path &executable, std::string_view source_assets,
                           platform::Diagnostics &diagnostics);

// <prefix>/share/tvportal/player next to an installed executable; otherwise the build tree's player
// folder (the page and the libraries the build fetched).
std::string player_dir();

} // namespace tv::app
