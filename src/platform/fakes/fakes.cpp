/*
 * Test doubles that record each seam call in a shared journal, so tests can check step order
 * across seams. Each FakeHttp request advances the VirtualClock by request_ms, and the clock reads
 * wall time as a start second plus elapsed milliseconds.
 */
#include "platform/fakes/fakes.h"

namespace tv::platform::fakes {

std::vector<std::string> Journal::with_prefix(const std::string &prefix) const {
    std::vector<std::string> out;
    for (const auto &e : entries)
        if (e.rfind(prefix, 0) == 0)
            out.push_back(e);
    return out;
}

DateTime VirtualClock::now() {
    return from_epoch_seconds(start_seconds_ + elapsed_ms_ / 1000);
}

void VirtualClock::set_now(const DateTime &t) {
    // Subtracting the elapsed whole seconds makes now() return t at once, leaving elapsed time
    // untouched.
    start_seconds_ = to_epoch_seconds(t) - elapsed_ms_ / 1000;
}

HttpResult FakeHttp::get(const std::string &url, std::stop_token stop) {
    HttpResult stopped{{}, 0, kStopped, true};
    if (stop.stop_requested()) {
        journal_.add("get " + url + " (stopped)");
        return stopped;
    }
    journal_.add("get " + url);
    const int n = requests++;
    clock_.advance_ms(request_ms);
    HttpResult result{{}, 0, kUnreachable};
    if (responder)
        result = {responder(n, url), status, {}};
    else if (const auto it = bodies.find(url); it != bodies.end())
        result = {it->second, status, {}};
    // The stop is checked again after responding: a responder that closes a window still yields
    // stopped, though the request was counted and timed.
    return stop.stop_requested() ? stopped : result;
}

void RecordingLinkOpener::open(const std::string &utf8_address) {
    journal_.add("open " + utf8_address);
    opened.push_back(utf8_address);
}

bool RecordingLauncher::run(std::string_view command_line) {
    journal_.add("run " + std::string(command_line));
    started.emplace_back(command_line);
    return result;
}

void RecordingLauncher::open_settings() {
    journal_.add("settings");
    started.emplace_back("<settings>");
}

void RecordingPower::power_off() {
    journal_.add("power-off");
    ++requests;
}

} // namespace tv::platform::fakes
