#include "directory/value_rules.h"

#include "core/number_text.h"

#include <cctype>

namespace tv::directory {

namespace {
constexpr double kSwitchThreshold = 1e-7;

bool starts_with_no_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}
} // namespace

bool is_web_address(std::string_view gbk_value) {
    // The scheme must stand at the very start: leading blanks or control bytes would let a
    // handler guess at another meaning.
    return (starts_with_no_case(gbk_value, "http://") && gbk_value.size() > 7) ||
           (starts_with_no_case(gbk_value, "https://") && gbk_value.size() > 8);
}

bool switch_on(std::string_view gbk_value, std::string_view gbk_baseline) {
    return read_number(gbk_value) - read_number(gbk_baseline) > kSwitchThreshold;
}

} // namespace tv::directory
