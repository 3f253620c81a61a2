/*
 * Finds a UTF-8 key spelling in the directory key table and returns its use column; a spelling
 * that is not a key throws.
 */
#include "key_use.h"

#include <stdexcept>
#include <string>

namespace tv::tvdir {

KeyUse use_of(std::string_view utf8_key) {
    const std::optional<std::size_t> index = directory::find_key(utf8_key);
    if (!index)
        throw std::invalid_argument("not a directory key: " + std::string(utf8_key));
    return directory::kKeys[*index].use;
}

} // namespace tv::tvdir
