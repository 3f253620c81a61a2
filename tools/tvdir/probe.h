#pragma once
// `tvdir probe`: fetches every address of a directory page the way the portal would use it.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::tvdir {

// The longest address the probe requests (composed, in GBK bytes). A longer one is a value that ran
// into the entries after it; it is reported, not sent.
inline constexpr std::size_t kLongestProbedAddress = 64 * 1024;

// One key whose value the portal loads or opens, with the address it would load (GBK): a
// channel's player address composed as a click composes it, any other value as it stands.
struct ProbeTarget {
    std::string_view key;   // UTF-8
    std::string_view value; // GBK, a view into the page
    std::string address;    // GBK; empty when the key has no value or the address is too long
    std::size_t length = 0; // of the address in bytes, whether kept or not
    bool web = false;       // an http or https address the portal would load
    bool embedded = false;  // loaded in the portal's own browser (not handed to the desktop's)
};

// The keys of a page to probe, in key-table order. The targets view the page's bytes.
std::vector<ProbeTarget> probe_targets(std::string_view body);

// A UTF-8 address with spaces, control bytes and non-ASCII bytes percent-encoded, as a browser
// sends them.
std::string percent_encoded(std::string_view utf8);

// The address libcurl is given for a GBK address from the page, as the browser requests it: its
// UTF-8 form without leading and trailing blanks and control bytes and without any tab or line
// break (the browser takes them out), percent-encoded.
std::string request_address(std::string_view gbk_address);

struct ProbeOptions {
    std::size_t jobs = 8;
    std::chrono::milliseconds timeout{10'000}; // per key, its whole chain of requests included
};

// The outcome of one key: status ok, empty, not-web, too-long, dead, timeout, http-NNN, download,
// cannot-show, bad-playlist, bad-variant or bad-segment.
// Where a key's own address stopped when it got no answer (see FetchResult::Stop).
enum class ProbeStop { None, Name, Connect, Later };

struct ProbeLine {
    std::string key;
    std::string status;
    long milliseconds = 0;
    std::string detail; // escaped, cut at 64 KiB: the final address after redirects, or the reason
    ProbeStop stopped = ProbeStop::None;
};

// What a probe found, key by key in the targets' order.
struct ProbeResults {
    std::vector<std::string> statuses;
    std::vector<ProbeStop> stops;
};

// Probes every target concurrently. `line_done` is given each line as soon as it and every line
// before it are known, in the targets' order; `progress` is told how many keys are done after each
// one finishes. Returns the statuses, in the targets' order.
ProbeResults probe(const std::vector<ProbeTarget> &targets, const ProbeOptions &options,
                   const std::function<void(const ProbeLine &)> &line_done,
                   const std::function<void(std::size_t done, std::size_t total)> &progress = {});

// "KEY<TAB>STATUS<TAB>MILLISECONDS<TAB>DETAIL".
std::string line_of(const ProbeLine &line);
// "probed N: ok A, failed B, empty C".
std::string summary_of(const std::vector<std::string> &statuses);
// Whether every key with a value answered ok.
bool all_ok(const std::vector<std::string> &statuses);
// How many keys with a value did not answer ok.
std::size_t failed_count(const std::vector<std::string> &statuses);

// One line for when every key with a value failed, and failed the same way before any server
// answered (no host name resolved; no connection made): then the fault is most likely this
// computer's network, not the page. Empty otherwise, and when fewer than two keys were requested.
std::string network_hint(const ProbeResults &results);

} // namespace tv::tvdir
