// A row of the directory key table names the key's read and its use: a row without its use does
// not compile. Built as it is, this must compile; with TV_KEY_WITHOUT_USE it must not
// (tests/compile_fail).
#include "directory/directory_keys.h"

using tv::directory::KeyInfo;
using tv::directory::KeyUse;
using tv::directory::Read;

#ifdef TV_KEY_WITHOUT_USE
[[maybe_unused]] constexpr KeyInfo kRow{"新频道", Read::StartUp};
#else
[[maybe_unused]] constexpr KeyInfo kRow{"新频道", Read::StartUp, KeyUse::ChannelAddress};
#endif
