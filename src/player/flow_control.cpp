/*
 * Pure timing and size decisions for one upstream fetch. next_read_size caps each read by the room
 * left under the held-bytes bound. TransferWatch is fed header, body-byte and page-wait events
 * with the caller's timestamps, and check compares them with three successive deadlines. check
 * latches the first stall it finds and keeps returning it. stall_text formats a stall's words from
 * the same constants.
 */
#include "player/flow_control.h"

namespace tv::player {

// Example: with held 900, cap 1000 and chunk 256, the room is 100, so 100 is returned. With held
// 1000 or more, 0 is returned.
std::size_t next_read_size(std::size_t held, std::size_t cap, std::size_t chunk) {
    if (held >= cap)
        return 0;
    const std::size_t room = cap - held;
    return room < chunk ? room : chunk;
}

bool answer_too_long(StreamKind page, std::uint64_t bytes) {
    return page == StreamKind::Hls && bytes > kSegmentCap;
}

void TransferWatch::headers(Clock::time_point now) {
    if (!headers_at_)
        headers_at_ = now;
}

void TransferWatch::bytes(std::size_t count, Clock::time_point now) {
    if (count == 0)
        return;
    // Body bytes with no earlier headers call still mark the headers as arrived, so NoHeaders
    // cannot follow them.
    if (!headers_at_)
        headers_at_ = now;
    if (!window_start_)
        window_start_ = now;
    window_bytes_ += count;
}

void TransferWatch::waiting_on_page(bool waiting, Clock::time_point now) {
    if (waiting == on_page_)
        return;
    on_page_ = waiting;
    // Ending a page wait restarts an existing window at now with zero bytes, so time spent waiting
    // on the page never counts toward TooSlow.
    if (!waiting && window_start_) {
        window_start_ = now;
        window_bytes_ = 0;
    }
}

Stall TransferWatch::check(Clock::time_point now) {
    // Latched: once a stall is found, or after finished, nothing is re-evaluated.
    if (stall_ != Stall::None || finished_)
        return stall_;
    if (!headers_at_) {
        if (now - started_ >= kHeadersDeadline)
            stall_ = Stall::NoHeaders;
        return stall_;
    }
    if (!window_start_) {
        if (now - *headers_at_ >= kFirstBytesDeadline)
            stall_ = Stall::NoFirstBytes;
        return stall_;
    }
    // While the page holds the fetch, no rate verdict is given, even after the window's time has
    // passed.
    if (on_page_ || now - *window_start_ < kRateWindow)
        return stall_;
    if (window_bytes_ < kMinBytesPerWindow) {
        stall_ = Stall::TooSlow;
    } else {
        // The next window starts at the check time, not at the old window's end, so window
        // boundaries depend on how often check is called.
        window_start_ = now;
        window_bytes_ = 0;
    }
    return stall_;
}

std::string stall_text(Stall stall) {
    const auto seconds = [](std::chrono::seconds span) { return std::to_string(span.count()) + " s"; };
    switch (stall) {
    case Stall::None:
        return {};
    case Stall::NoHeaders:
        return "stalled: no answer within " + seconds(kHeadersDeadline);
    case Stall::NoFirstBytes:
        return "stalled: no data within " + seconds(kFirstBytesDeadline) + " of the answer";
    case Stall::TooSlow:
        return "stalled: less than " + std::to_string(kMinBytesPerWindow) + " bytes in " + seconds(kRateWindow);
    }
    return {};
}

} // namespace tv::player
