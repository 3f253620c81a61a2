#pragma once
// What the portal does with the value of each directory key: the use column of the key table
// (src/directory/directory_keys.h), looked up by a key's spelling as tvdir's checks have it.
#include "directory/directory_keys.h"

#include <string_view>

namespace tv::tvdir {

using directory::holds_address;
using directory::KeyUse;

// The use of a key (UTF-8 spelling); std::invalid_argument for a spelling that is not a key.
KeyUse use_of(std::string_view utf8_key);

} // namespace tv::tvdir
