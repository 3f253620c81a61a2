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
    PastCap past_cap;     // what the portal's 8 MiB cap cut off
};

// Whether the argument names a web address rather than a file.
bool is_address_argument(std::string_view page);

using PageFetcher = std::function<FetchResult(const std::string &address)>;

// Reads the page, keeping the bytes the portal keeps (the first 8 MiB) and looking through the
// rest only to say what the cap cut off. An address counts as unreadable when no answer came (refused, timed out,
// redirected where the portal would not go) or the answer is empty; an answer with any other
// status than 200 is readable, and its status is kept for the caller to report. The error of a
// read that failed after a redirect says where the redirect led; server bytes in it are escaped.
PageBytes read_page(std::string_view page, const PageFetcher &fetch = fetch_like_the_portal);

// Reads a page to edit or a stream list to import, where every byte counts: a file whole, whatever
// its size; an address as read_page() reads it, but unreadable when the answer is longer than the
// cap, since its tail would be lost (the error says to save it and give the file).
PageBytes read_whole(std::string_view page, const PageFetcher &fetch = fetch_like_the_portal);

} // namespace tv::tvdir
