#pragma once
// `tvdir probe`: fetches every address of a directory page the way the portal would use it.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::tvdir {

// One key whose value the portal loads or opens, with the address it would load (GBK): a
// channel's player address composed as a click composes it, any other value as it stands.
struct ProbeTarget {
    std::string_view key; // UTF-8
    std::string address;  // GBK; empty when the key has no value
    bool web = false;     // an http or https address the portal would load
};

// The keys of a page to probe, in key-table order.
std::vector<ProbeTarget> probe_targets(std::string_view body);

// A UTF-8 address with spaces, control bytes and non-ASCII bytes percent-encoded, as a browser
// sends them.
std::string percent_encoded(std::string_view utf8);

// The address libcurl is given for a GBK address from the page: its UTF-8 form, percent-encoded.
std::string request_address(std::string_view gbk_address);

struct ProbeOptions {
    std::size_t jobs = 8;
    std::chrono::milliseconds timeout{10'000}; // per key, its whole chain of requests included
};

// The outcome of one key: status ok, empty, not-web, dead, timeout, http-NNN or bad-stream.
struct ProbeLine {
    std::string key;
    std::string status;
    long milliseconds = 0;
    std::string detail; // the final address after redirects, or the reason
};

// Probes every target concurrently; lines come back in the targets' order. `progress` is told
// how many keys are done after each one finishes.
std::vector<ProbeLine> probe(const std::vector<ProbeTarget> &targets, const ProbeOptions &options,
                             const std::function<void(std::size_t done, std::size_t total)> &progress = {});

// "KEY<TAB>STATUS<TAB>MILLISECONDS<TAB>DETAIL".
std::string line_of(const ProbeLine &line);
// "probed N: ok A, failed B, empty C".
std::string summary_of(const std::vector<ProbeLine> &lines);
// Whether every key with a value answered ok.
bool all_ok(const std::vector<ProbeLine> &lines);

} // namespace tv::tvdir
