// Preloaded into the portal by the screenshot harness (tests/e2e/harness.py, frozen-clock mode):
// the wall clock stands still at FROZEN_CLOCK_AT (seconds since 1970, UTC), so two runs draw the
// same clock, date and calendar captions whenever they are taken. time(), gettimeofday() and
// clock_gettime() on the real-time clocks answer that instant. The monotonic clocks keep running,
// so timers, animations and time-outs behave as usual. With FROZEN_UPTIME_MS set, the boot-time
// clock (the one the portal reads its uptime from, which seeds the lucky-number picker) answers
// that many milliseconds instead, so the same presses draw the same digits. Test use only.
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <sys/time.h>

namespace {

struct Frozen {
    bool wall = false;
    time_t wall_seconds = 0;
    bool uptime = false;
    timespec uptime_value{};
};

long long read_number(const char *name, bool &present) {
    const char *text = std::getenv(name);
    present = false;
    if (text == nullptr || *text == '\0')
        return 0;
    char *end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    present = errno == 0 && end != nullptr && *end == '\0' && value >= 0;
    return present ? value : 0;
}

const Frozen &frozen() {
    static const Frozen settings = [] {
        Frozen f;
        f.wall_seconds = static_cast<time_t>(read_number("FROZEN_CLOCK_AT", f.wall));
        const long long ms = read_number("FROZEN_UPTIME_MS", f.uptime);
        f.uptime_value = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1'000'000L};
        return f;
    }();
    return settings;
}

bool is_wall_clock(clockid_t clock) {
    return clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE || clock == CLOCK_TAI;
}

using ClockGettime = int (*)(clockid_t, timespec *);
using Gettimeofday = int (*)(timeval *, void *);
using Time = time_t (*)(time_t *);

template <typename Function> Function next(const char *name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

// The system headers declare the pointers non-null, so they are not checked here.
// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name): the system header's names are reserved ones
extern "C" int clock_gettime(clockid_t clock, timespec *value) {
    static const auto real = next<ClockGettime>("clock_gettime");
    const Frozen &f = frozen();
    if (f.wall && is_wall_clock(clock)) {
        *value = {f.wall_seconds, 0};
        return 0;
    }
    if (f.uptime && clock == CLOCK_BOOTTIME) {
        *value = f.uptime_value;
        return 0;
    }
    return real(clock, value);
}

extern "C" int gettimeofday(timeval *value, void *zone) {
    static const auto real = next<Gettimeofday>("gettimeofday");
    const Frozen &f = frozen();
    if (!f.wall)
        return real(value, zone);
    *value = {f.wall_seconds, 0};
    return zone != nullptr ? real(nullptr, zone) : 0;
}

extern "C" time_t time(time_t *out) {
    static const auto real = next<Time>("time");
    const Frozen &f = frozen();
    if (!f.wall)
        return real(out);
    if (out != nullptr)
        *out = f.wall_seconds;
    return f.wall_seconds;
}
// NOLINTEND(readability-inconsistent-declaration-parameter-name)
