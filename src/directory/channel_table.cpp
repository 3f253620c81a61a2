/*
 * Builds a player address by joining the channel value and two scan values, each followed by the
 * separator.
 */
#include "directory/channel_table.h"

namespace tv::directory {

Text compose_player_address(std::string_view channel_value, std::string_view separator,
                            std::string_view horizontal_scan, std::string_view vertical_scan) {
    return concat({channel_value, separator, horizontal_scan, separator, vertical_scan, separator});
}

} // namespace tv::directory
