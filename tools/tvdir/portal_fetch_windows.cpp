// The page fetch of tvdir on Windows: the portal's own HTTP client (WinINet), so a page is read
// exactly as the portal reads it.
#include "web_fetch.h"

#include "platform/windows/wininet_http.h"

namespace tv::tvdir {

FetchResult fetch_like_the_portal(const std::string &address) {
    platform::windows_desktop::WinInetHttp http;
    platform::HttpResult answer = http.get(address);
    FetchResult result;
    result.status = answer.status;
    result.final_address = address;
    result.reason = std::move(answer.error);
    result.body = std::move(answer.body);
    if (answer.status == 0)
        result.outcome = answer.timed_out ? FetchResult::Outcome::TimedOut : FetchResult::Outcome::Refused;
    else if (answer.status >= 300 && answer.status < 400 && !result.reason.empty())
        result.outcome = FetchResult::Outcome::RedirectRefused; // not followed: too many, or elsewhere
    else
        result.outcome = FetchResult::Outcome::Answered;
    return result;
}

} // namespace tv::tvdir
