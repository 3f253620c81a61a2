#pragma once
// The portal keeps the first 8 MiB of a page and reads nothing after them. tvdir keeps the same
// bytes, and reads on without keeping them only to say what the cap cut off: how long the page is
// and where its markers stand.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tv::tvdir {

// Where a marker stands past the cap.
struct MarkerPlace {
    std::size_t offset; // counted from 0
    std::size_t line;   // counted from 1
};

struct PastCap {
    bool cut = false;                        // the page is longer than the cap
    std::size_t size = 0;                    // bytes seen in all
    bool whole = true;                       // false when reading stopped before the page's end
    std::optional<MarkerPlace> start_marker; // the first ////开始 that ends past the cap
    std::optional<MarkerPlace> end_marker;   // the first ////结束 that ends past the cap
};

// Takes a page's bytes as they arrive: keeps them up to `cap`, then only counts and looks for the
// markers, until `scan_limit` bytes in all have been seen.
class CapScanner {
public:
    CapScanner(std::size_t cap, std::size_t scan_limit);
    // False once no more bytes are wanted (the scan limit, or the cap when nothing is scanned).
    bool feed(std::string_view chunk);
    // Called when the input ended, before the scan limit; without it the page counts as longer
    // than what was seen.
    void finish() { finished_ = true; }
    std::string &kept() { return kept_; }
    PastCap past_cap() const;

private:
    // Counts the lines of bytes seen and, past the cap, looks for the markers in them.
    void advance(std::string_view part, bool past_cap);

    std::size_t cap_;
    std::size_t scan_limit_;
    std::string kept_;
    std::size_t seen_ = 0;
    std::size_t lines_ = 1; // lines begun so far
    std::string carry_;     // the last bytes seen, for a marker split between chunks
    bool finished_ = false;
    std::optional<MarkerPlace> start_, end_;
};

// How many bytes of a page tvdir looks through in all, past the cap included.
inline constexpr std::size_t kScanLimitFactor = 8;

// "the page is N bytes" or "the page is more than N bytes", with the cap and the markers past it,
// in words for a finding.
std::string cap_note(const PastCap &past, std::size_t cap);

} // namespace tv::tvdir
