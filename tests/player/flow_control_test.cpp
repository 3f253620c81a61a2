// The flow-control, deadline and page-watch rules of the built-in player, on a clock the test
// moves itself.
#include "player/flow_control.h"
#include "player/page_watch.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using tv::player::next_read_size;
using tv::player::PageAction;
using tv::player::PageWatch;
using tv::player::Stall;
using tv::player::stall_text;
using tv::player::TransferWatch;

constexpr std::size_t KiB = 1024;
constexpr std::size_t MiB = 1024 * KiB;

TEST(FlowControl, TheSocketIsReadOnlyWhileWhatIsHeldFitsTheBound) {
    struct Case {
        std::size_t held;
        std::size_t read;
    };
    // The default bound is 4 MiB, read in chunks of 64 KiB.
    const Case cases[] = {
        {0, 64 * KiB}, {3 * MiB, 64 * KiB}, {4 * MiB - 64 * KiB, 64 * KiB}, {4 * MiB - 10, 10},
        {4 * MiB, 0},  {5 * MiB, 0}, // more than the bound (a chunk that came whole): still nothing more
    };
    for (const Case &c : cases)
        EXPECT_EQ(next_read_size(c.held), c.read) << c.held;
}

TEST(FlowControl, OnlyHlsSegmentsAreBoundedAsAWhole) {
    using tv::player::answer_too_long;
    using tv::player::StreamKind;
    EXPECT_FALSE(answer_too_long(StreamKind::Hls, 64 * MiB));
    EXPECT_TRUE(answer_too_long(StreamKind::Hls, 64 * MiB + 1));
    // A live FLV or MPEG-TS stream never ends: what passes is not bounded, only what is held.
    EXPECT_FALSE(answer_too_long(StreamKind::Flv, 100'000 * MiB));
    EXPECT_FALSE(answer_too_long(StreamKind::MpegTs, 100'000 * MiB));
}

// One fetch's life as steps: at `at` seconds after the request, something happens, then the
// watch is asked.
enum class Event { Headers, Bytes, PageFull, PageTakes, Finished, Nothing };
struct Step {
    int at;
    Event event;
    std::size_t bytes;
    Stall expected;
};

void run(const char *name, std::initializer_list<Step> steps) {
    const TransferWatch::Clock::time_point start{};
    TransferWatch watch(start);
    for (const Step &step : steps) {
        const auto now = start + std::chrono::seconds(step.at);
        switch (step.event) {
        case Event::Headers:
            watch.headers(now);
            break;
        case Event::Bytes:
            watch.bytes(step.bytes, now);
            break;
        case Event::PageFull:
            watch.waiting_on_page(true, now);
            break;
        case Event::PageTakes:
            watch.waiting_on_page(false, now);
            break;
        case Event::Finished:
            watch.finished();
            break;
        case Event::Nothing:
            break;
        }
        EXPECT_EQ(watch.check(now), step.expected) << name << " at " << step.at << " s";
    }
}

TEST(FlowControl, DeadlinesOfOneFetch) {
    using enum Event;
    run("no answer",
        {{9, Nothing, 0, Stall::None}, {10, Nothing, 0, Stall::NoHeaders}, {30, Headers, 0, Stall::NoHeaders}});
    run("headers, then nothing",
        {{2, Headers, 0, Stall::None}, {11, Nothing, 0, Stall::None}, {12, Nothing, 0, Stall::NoFirstBytes}});
    run("a steady stream", {{0, Headers, 0, Stall::None},
                            {1, Bytes, 100 * KiB, Stall::None},
                            {10, Bytes, 100 * KiB, Stall::None},
                            {11, Nothing, 0, Stall::None},
                            {20, Bytes, 5 * KiB, Stall::None},
                            {31, Nothing, 0, Stall::None}});
    // 600 bytes, then a byte every 4 s: each byte would reset an I/O time-out, but not this.
    run("a dripping playlist", {{0, Headers, 0, Stall::None},
                                {0, Bytes, 600, Stall::None},
                                {4, Bytes, 1, Stall::None},
                                {8, Bytes, 1, Stall::None},
                                {10, Nothing, 0, Stall::TooSlow},
                                {12, Bytes, 10 * KiB, Stall::TooSlow}});
    run("a window that once had enough, then a drip", {{0, Bytes, 8 * KiB, Stall::None},
                                                       {10, Nothing, 0, Stall::None},
                                                       {15, Bytes, 1, Stall::None},
                                                       {20, Nothing, 0, Stall::TooSlow}});
    // While the page holds the bound, the server is not asked, so its silence is no stall; the
    // window starts afresh when the page takes again.
    run("a page that does not take", {{0, Bytes, 4 * MiB, Stall::None},
                                      {1, PageFull, 0, Stall::None},
                                      {60, Nothing, 0, Stall::None},
                                      {61, PageTakes, 0, Stall::None},
                                      {70, Nothing, 0, Stall::None},
                                      {71, Nothing, 0, Stall::TooSlow}});
    run("a body that ended",
        {{0, Bytes, 100, Stall::None}, {1, Finished, 0, Stall::None}, {300, Nothing, 0, Stall::None}});
}

TEST(FlowControl, StallsAreSaidWithTheirBounds) {
    EXPECT_EQ(stall_text(Stall::None), "");
    EXPECT_EQ(stall_text(Stall::NoHeaders), "stalled: no answer within 10 s");
    EXPECT_EQ(stall_text(Stall::NoFirstBytes), "stalled: no data within 10 s of the answer");
    EXPECT_EQ(stall_text(Stall::TooSlow), "stalled: less than 4096 bytes in 10 s");
}

TEST(PageWatch, ASilentPageIsRestartedOnceThenGivenUp) {
    const PageWatch::Clock::time_point shown{};
    PageWatch watch(shown);
    // Heartbeats every 2 s keep it alive however long it plays.
    for (int s = 2; s <= 600; s += 2) {
        watch.alive(shown + std::chrono::seconds(s));
        ASSERT_EQ(watch.check(shown + std::chrono::seconds(s) + 1s), PageAction::None) << s;
    }
    // Silent from 600 s: at 612 s it is hung.
    EXPECT_EQ(watch.check(shown + 611s), PageAction::None);
    EXPECT_EQ(watch.check(shown + 612s), PageAction::Restart);
    EXPECT_EQ(watch.check(shown + 613s), PageAction::None) << "one restart at a time";
    watch.restarted(shown + 615s);
    EXPECT_EQ(watch.check(shown + 626s), PageAction::None);
    EXPECT_EQ(watch.check(shown + 627s), PageAction::GiveUp);
    EXPECT_EQ(watch.check(shown + 700s), PageAction::None) << "given up once";
    EXPECT_EQ(watch.restarts(), 1);
}

TEST(PageWatch, APageThatNeverAnswersIsGivenUpAfterOneRestart) {
    const PageWatch::Clock::time_point shown{};
    PageWatch watch(shown);
    EXPECT_EQ(watch.check(shown + 12s), PageAction::Restart);
    watch.restarted(shown + 12s);
    watch.alive(shown + 14s); // the restarted page answers for a while …
    EXPECT_EQ(watch.check(shown + 25s), PageAction::None);
    EXPECT_EQ(watch.check(shown + 26s), PageAction::GiveUp); // … then hangs again
}

} // namespace
