/*
 * Receives a page in chunks and keeps its bytes up to the cap; past the cap it only counts bytes
 * and lines and looks for the first start and end markers, stopping at the scan limit. The caller
 * feeds chunks until feed returns false, calls finish if the input ended first, and then reads
 * past_cap, which cap_note puts into words for a finding.
 */
#include "page_cap.h"

#include "core/gbk_convert.h"
#include "messages.h"

#include <algorithm>
#include <vector>

namespace tv::tvdir {

namespace {

const std::string &start_marker() {
    return gbk("////开始");
}
const std::string &end_marker() {
    return gbk("////结束");
}

} // namespace

// Raising the scan limit to at least the cap means keeping never stops before the cap is reached.
CapScanner::CapScanner(std::size_t cap, std::size_t scan_limit) : cap_(cap), scan_limit_(std::max(cap, scan_limit)) {}

bool CapScanner::feed(std::string_view chunk) {
    // kept_ never grows past cap_. With a cap of 10, 8 bytes kept and a chunk of 5, 2 bytes are
    // kept and the other 3 are only scanned.
    const std::size_t keep = std::min(chunk.size(), cap_ - kept_.size());
    kept_.append(chunk.substr(0, keep));
    advance(chunk.substr(0, keep), false);
    chunk.remove_prefix(keep);
    advance(chunk.substr(0, std::min(chunk.size(), scan_limit_ - seen_)), true);
    // When the scan limit equals the cap, this becomes false as soon as the cap is reached.
    return seen_ < scan_limit_;
}

void CapScanner::advance(std::string_view part, bool past_cap) {
    if (part.empty())
        return;
    // Putting the carry in front of the new bytes lets a marker be found when it is split between
    // two chunks, or when it straddles the cap.
    std::string window = carry_;
    window.append(part);
    if (past_cap) {
        // Markers start with '/', which no GBK character has as its second byte: a byte match is
        // a match on a character boundary. The carry is shorter than a marker, so every match
        // found here ends past the cap.
        const std::size_t window_start = seen_ - carry_.size();
        const auto breaks = [](std::string_view text) {
            return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        };
        const auto find = [&](const std::string &marker, std::optional<MarkerPlace> &place) {
            // Only the first place of each marker is recorded.
            if (place)
                return;
            const auto at = window.find(marker);
            if (at != std::string::npos)
                place = MarkerPlace{window_start + at,
                                    lines_ - breaks(carry_) + breaks(std::string_view(window).substr(0, at))};
        };
        find(start_marker(), start_);
        find(end_marker(), end_);
    }
    lines_ += static_cast<std::size_t>(std::count(part.begin(), part.end(), '\n'));
    seen_ += part.size();
    // Both markers are four slashes and two Chinese characters, so they have the same byte count
    // in GBK. Keeping one byte fewer than a marker means a match already found cannot be found
    // again.
    carry_ = window.substr(window.size() - std::min(window.size(), start_marker().size() - 1));
}

PastCap CapScanner::past_cap() const {
    PastCap past;
    // size counts every scanned byte, so it can be larger than what was kept.
    past.cut = seen_ > cap_;
    past.size = seen_;
    past.whole = finished_;
    past.start_marker = start_;
    past.end_marker = end_;
    return past;
}

std::string cap_note(const PastCap &past, std::size_t cap) {
    // The cap is given in whole MiB by integer division, so a cap of 8388608 bytes shows as 8.
    const std::vector<std::string> sizes = {std::to_string(past.size), std::to_string(cap / (1024 * 1024)),
                                            std::to_string(cap)};
    std::string note = past.whole ? tr("the page is {1} bytes; the portal reads only its first {2} MiB ({3} bytes), "
                                       "and so does tvdir",
                                       {sizes[0], sizes[1], sizes[2]})
                                  : tr("the page is more than {1} bytes; the portal reads only its first {2} MiB ({3} "
                                       "bytes), and so does tvdir",
                                       {sizes[0], sizes[1], sizes[2]});
    const auto past_them = [](std::string_view marker, const MarkerPlace &m) {
        return tr("; {1} stands past them, at byte {2} (line {3})",
                  {marker, std::to_string(m.offset), std::to_string(m.line)});
    };
    // When both markers stand past the cap, only the start marker is named.
    if (past.start_marker)
        note += past_them("////开始", *past.start_marker);
    else if (past.end_marker)
        note += past_them("////结束", *past.end_marker);
    return note;
}

} // namespace tv::tvdir
