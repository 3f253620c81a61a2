/*
 * Reads a page's bytes from a local file or, for an http or https argument, through a PageFetcher,
 * and packs the outcome into PageBytes. read_page keeps only what the portal's body cap keeps,
 * using a CapScanner on files and the fetch's own past_cap on addresses. read_whole keeps every
 * byte of a file and turns an address answer that the cap cut into an error. Failures are reported
 * in PageBytes.error, never thrown.
 */
#include "page_source.h"

#include "escape.h"
#include "platform/http_limits.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace tv::tvdir {

namespace {

using platform::kBodyCap;

// Lets unique_ptr close the FILE on every return path, including the error returns.
struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

PageBytes read_file(const std::string &path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return {false, {}, path + ": " + std::strerror(errno), 0, {}};
    // The scanner keeps the first kBodyCap bytes and looks at most kScanLimitFactor times that far
    // to describe the cut-off tail.
    CapScanner scanner(kBodyCap, kBodyCap * kScanLimitFactor);
    std::vector<char> buffer(64 * 1024);
    std::size_t got = 0;
    bool wanted = true;
    // feed returns false once the scanner wants no more bytes, so a huge file is not read to its
    // end.
    while (wanted && (got = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0)
        wanted = scanner.feed(std::string_view(buffer.data(), got));
    if (std::ferror(file.get()))
        return {false, {}, path + ": " + std::strerror(errno), 0, {}};
    // finish runs only when the file ran out first; a scanner that stopped early already knows
    // what it will report.
    if (wanted)
        scanner.finish();
    // A file has no HTTP status, so the status is 0.
    return {true, std::move(scanner.kept()), {}, 0, scanner.past_cap()};
}

PageBytes read_whole_file(const std::string &path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return {false, {}, path + ": " + std::strerror(errno), 0, {}};
    std::string bytes;
    std::vector<char> buffer(256 * 1024);
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0)
        bytes.append(buffer.data(), got);
    if (std::ferror(file.get()))
        return {false, {}, path + ": " + std::strerror(errno), 0, {}};
    // A whole read loses nothing, so past_cap records only the full size and whether it exceeds
    // the cap; a check of an edit can still warn about it.
    PastCap whole;
    whole.cut = bytes.size() > kBodyCap;
    whole.size = bytes.size();
    return {true, std::move(bytes), {}, 0, whole};
}

} // namespace

bool is_address_argument(std::string_view page) {
    return page.starts_with("http://") || page.starts_with("https://");
}

PageBytes read_page(std::string_view page, const PageFetcher &fetch) {
    if (!is_address_argument(page))
        return read_file(std::string(page));
    const std::string address(page);
    // The redirect note is added only when the fetch ended somewhere other than the given address.
    // For example, two redirects give " (redirected 2 times, to X)".
    FetchResult answer = fetch(address);
    // After a redirect the failure is the redirect target's; say so, or the address named would
    // seem to be the one that failed.
    const std::string redirected =
        answer.redirects > 0 && !answer.final_address.empty() && answer.final_address != address
            ? " (redirected " +
                  std::string(answer.redirects == 1 ? "once" : std::to_string(answer.redirects) + " times") + ", to " +
                  escaped_received(answer.final_address) + ")"
            : "";
    // No answer at all (refused, timed out, redirect not followed) makes the page unreadable, and
    // the fetch's reason is escaped before it is printed.
    if (answer.outcome != FetchResult::Outcome::Answered)
        return {false,
                {},
                address + redirected + ": " + escaped_received(answer.reason.empty() ? "no answer" : answer.reason),
                0,
                {}};
    // An empty body is unreadable whatever its status, but the status is kept so the caller can
    // still show it.
    if (answer.body.empty())
        return {false,
                {},
                address + redirected + ": nothing received (HTTP " + std::to_string(answer.status) + ")",
                answer.status,
                {}};
    return {true, std::move(answer.body), {}, answer.status, answer.past_cap};
}

PageBytes read_whole(std::string_view page, const PageFetcher &fetch) {
    if (!is_address_argument(page))
        return read_whole_file(std::string(page));
    PageBytes read = read_page(page, fetch);
    // Only an address can come back cut, since files here go through read_whole_file. "more than"
    // is added when the fetch did not learn the answer's whole size.
    if (read.readable && read.past_cap.cut) {
        read.readable = false;
        read.error = std::string(page) + ": the answer is " + (read.past_cap.whole ? "" : "more than ") +
                     std::to_string(read.past_cap.size) + " bytes, longer than the " + std::to_string(kBodyCap) +
                     " bytes read from an address, and its rest would be lost: save it to a file and give the file";
        // The kept prefix is dropped so that nobody can edit or import a truncated page by
        // mistake.
        read.bytes.clear();
    }
    return read;
}

} // namespace tv::tvdir
