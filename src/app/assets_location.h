#pragma once
// Where the pictures, icons, pointers and font aliases are found, and the built-in stream player.
#include <string>

namespace tv::app {

// <prefix>/share/tvportal/assets next to an installed executable; otherwise the source tree's
// assets folder that the build was configured with.
std::string assets_dir();

// <prefix>/share/tvportal/player next to an installed executable; otherwise the build tree's player
// folder (the page and the libraries the build fetched).
std::string player_dir();

} // namespace tv::app
