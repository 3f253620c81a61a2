#pragma once
// The portal's own watch over a player page. The page's watchdog runs in the page, on the web
// process's main thread, which is the thread that hangs when the media pipeline deadlocks; so
// the portal also watches from its side: the page says it is alive every kPageHeartbeat, and a
// page silent for kPageSilenceLimit is hung. A hung page's web process is ended and the player
// started again, at most kPageRestarts times; after that the portal gives up on the stream.
#include "player/upstream_limits.h"

#include <chrono>

namespace tv::player {

enum class PageAction {
    None,
    Restart, // end the page's web process and show the player again
    GiveUp,  // end it and leave a black area
};

class PageWatch {
public:
    using Clock = std::chrono::steady_clock;

    // A player page was shown (also after a restart).
    explicit PageWatch(Clock::time_point shown) : last_sign_(shown) {}

    // The page said it is alive.
    void alive(Clock::time_point now) { last_sign_ = now; }
    // The page was started again after a Restart: its silence counts from now.
    void restarted(Clock::time_point now);

    // What to do now: None while the page answers; Restart or GiveUp once it has been silent too
    // long (and again None until it is restarted or after giving up).
    PageAction check(Clock::time_point now);

    int restarts() const { return restarts_; }

private:
    Clock::time_point last_sign_;
    int restarts_ = 0;
    bool acting_ = false; // a Restart was answered and not yet carried out, or it gave up
};

} // namespace tv::player
