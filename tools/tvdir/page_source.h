#pragma once
// Where `tvdir` gets a page from: a local file, or an http:// or https:// address.
#include "web_fetch.h"

#include <functional>
#include <string>
#include <string_view>

namespace tv::tvdir {

struct PageBytes {
    bool readable = false;
    std::string bytes;    // the body as received, zero bytes included
    std::string error;    // why the page could not be read
    long http_status = 0; // the answer's status for an address; 0 for a file
};

// Whether the argument names a web address rather than a file.
bool is_address_argument(std::string_view page);

using PageFetcher = std::function<FetchResult(const std::string &address)>;

// Reads the page. An address counts as unreadable when no answer came (refused, timed out,
// redirected where the portal would not go) or the answer is empty; an answer with any other
// status than 200 is readable, and its status is kept for the caller to report.
PageBytes read_page(std::string_view page, const PageFetcher &fetch = fetch_like_the_portal);

} // namespace tv::tvdir
