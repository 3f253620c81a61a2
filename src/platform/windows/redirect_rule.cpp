/*
 * Checks addresses by their scheme alone, compared regardless of case: is_web_address admits http
 * and https, and redirect_refusal uses the same checks to return a reason for each redirect it
 * refuses.
 */
#include "platform/windows/redirect_rule.h"

namespace tv::platform::windows_desktop {
namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

bool is_https(std::string_view address) {
    return starts_with_ignoring_case(address, "https://");
}

} // namespace

bool is_web_address(std::string_view address) {
    return starts_with_ignoring_case(address, "http://") || is_https(address);
}

std::string redirect_refusal(std::string_view from, std::string_view to) {
    if (!is_web_address(to))
        return "a redirect to " + std::string(to) + " is not followed: only http and https addresses are";
    if (is_https(from) && !is_https(to))
        return "a redirect from https to " + std::string(to) + " is not followed: https stays on https";
    return {};
}

} // namespace tv::platform::windows_desktop
