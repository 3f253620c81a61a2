/*
 * Watches a page's heartbeats: check turns silence longer than kPageSilenceLimit into one Restart,
 * or into GiveUp once kPageRestarts restarts have been used.
 */
#include "player/page_watch.h"

namespace tv::player {

void PageWatch::restarted(Clock::time_point now) {
    last_sign_ = now;
    acting_ = false;
}

PageAction PageWatch::check(Clock::time_point now) {
    if (acting_ || now - last_sign_ < kPageSilenceLimit)
        return PageAction::None;
    acting_ = true;
    if (restarts_ >= kPageRestarts)
        return PageAction::GiveUp;
    ++restarts_;
    return PageAction::Restart;
}

} // namespace tv::player
