#include "page_cap.h"

#include "core/gbk_convert.h"

#include <algorithm>

namespace tv::tvdir {

namespace {

const std::string &start_marker() {
    return gbk("////开始");
}
const std::string &end_marker() {
    return gbk("////结束");
}

} // namespace

CapScanner::CapScanner(std::size_t cap, std::size_t scan_limit) : cap_(cap), scan_limit_(std::max(cap, scan_limit)) {}

bool CapScanner::feed(std::string_view chunk) {
    const std::size_t keep = std::min(chunk.size(), cap_ - kept_.size());
    kept_.append(chunk.substr(0, keep));
    advance(chunk.substr(0, keep), false);
    chunk.remove_prefix(keep);
    advance(chunk.substr(0, std::min(chunk.size(), scan_limit_ - seen_)), true);
    return seen_ < scan_limit_;
}

void CapScanner::advance(std::string_view part, bool past_cap) {
    if (part.empty())
        return;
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
    carry_ = window.substr(window.size() - std::min(window.size(), start_marker().size() - 1));
}

PastCap CapScanner::past_cap() const {
    PastCap past;
    past.cut = seen_ > cap_;
    past.size = seen_;
    past.whole = finished_;
    past.start_marker = start_;
    past.end_marker = end_;
    return past;
}

std::string cap_note(const PastCap &past, std::size_t cap) {
    std::string note = std::string("the page is ") + (past.whole ? "" : "more than ") + std::to_string(past.size) +
                       " bytes; the portal reads only its first " + std::to_string(cap / (1024 * 1024)) + " MiB (" +
                       std::to_string(cap) + " bytes), and so does tvdir";
    const auto where = [](const MarkerPlace &m) {
        return " at byte " + std::to_string(m.offset) + " (line " + std::to_string(m.line) + ")";
    };
    if (past.start_marker)
        note += "; ////开始 stands past them," + where(*past.start_marker);
    else if (past.end_marker)
        note += "; ////结束 stands past them," + where(*past.end_marker);
    return note;
}

} // namespace tv::tvdir
