#pragma once
// The flow-control and deadline rules of one upstream fetch, as pure decisions: the glue feeds
// them what happened and when, and asks them what to do.
#include "player/stream_kind.h"
#include "player/upstream_limits.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tv::player {

// How much the next upstream read may ask for, given the bytes handed on and not yet taken by
// the page: kReadChunkBytes, less when the bound is near, 0 while the bound is reached (the
// socket is then not read until the page takes some).
std::size_t next_read_size(std::size_t held, std::size_t cap = kHeldBytesCap, std::size_t chunk = kReadChunkBytes);

// Whether a streamed answer of `bytes` so far has become too long for the page it is for: an HLS
// page's segments are bounded by kSegmentCap; an FLV or MPEG-TS stream never is.
bool answer_too_long(StreamKind page, std::uint64_t bytes);

enum class Stall {
    None,
    NoHeaders,    // no answer within kHeadersDeadline
    NoFirstBytes, // headers, then no body within kFirstBytesDeadline
    TooSlow,      // fewer than kMinBytesPerWindow in a kRateWindow spent waiting on the server
};

// The deadlines of one fetch. Times are the caller's clock (steady), so tests give their own.
class TransferWatch {
public:
    using Clock = std::chrono::steady_clock;

    explicit TransferWatch(Clock::time_point started) : started_(started) {}

    // The answer's headers came (each redirect's answer counts as headers too).
    void headers(Clock::time_point now);
    // Body bytes came from the server.
    void bytes(std::size_t count, Clock::time_point now);
    // Whether the fetch waits on the page (its bound reached) rather than on the server; a
    // window that was interrupted by such a wait starts afresh when it ends.
    void waiting_on_page(bool waiting, Clock::time_point now);
    // The body ended: no more deadlines.
    void finished() { finished_ = true; }

    // What the deadlines say now; a rate window that has passed with enough bytes starts the
    // next one. Once a stall is found, the same stall is answered from then on.
    Stall check(Clock::time_point now);

private:
    Clock::time_point started_;
    std::optional<Clock::time_point> headers_at_;
    std::optional<Clock::time_point> window_start_; // set by the first body bytes
    std::size_t window_bytes_ = 0;
    bool on_page_ = false;
    bool finished_ = false;
    Stall stall_ = Stall::None;
};

// The words of a diagnostics line for a stall: "stalled: no answer within 10 s", …; empty for None.
std::string stall_text(Stall stall);

} // namespace tv::player
