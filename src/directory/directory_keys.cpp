#include "directory/directory_keys.h"

namespace tv::directory {

std::span<const KeyInfo> keys_of(Read read) {
    // The table keeps each read's keys together, in lookup order.
    std::size_t first = 0;
    while (kKeys[first].read != read)
        ++first;
    std::size_t last = first;
    while (last < kKeys.size() && kKeys[last].read == read)
        ++last;
    return std::span<const KeyInfo>(kKeys).subspan(first, last - first);
}

} // namespace tv::directory
