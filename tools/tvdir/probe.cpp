#include "probe.h"

#include "core/gbk_convert.h"
#include "directory/directory_keys.h"
#include "directory/page.h"
#include "directory_access/links.h"
#include "hls_playlist.h"
#include "key_use.h"
#include "page_dump.h"
#include "platform/http_limits.h"
#include "playback/channels.h"
#include "web_fetch.h"

#include <algorithm>
#include <memory>

namespace tv::tvdir {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::size_t kProbeBodyCap = 64 * 1024;

// The statuses of a key.
constexpr std::string_view kOk = "ok";
constexpr std::string_view kEmpty = "empty";
constexpr std::string_view kNotWeb = "not-web";
constexpr std::string_view kDead = "dead";
constexpr std::string_view kTimeout = "timeout";
constexpr std::string_view kBadStream = "bad-stream";

std::string http_status(long status) {
    return "http-" + std::to_string(status);
}

// One key's chain of requests: its address, then a media playlist and a segment when the
// address answers with a playlist.
class KeyProbe {
public:
    KeyProbe(FetchPool &pool, ProbeLine &line, milliseconds timeout, std::function<void()> finished)
        : pool_(pool), line_(line), timeout_(timeout), finished_(std::move(finished)) {}

    void start(const std::string &address) {
        pool_.add(address, limits(timeout_), [this](FetchResult r) { on_document(std::move(r)); });
    }

private:
    enum class Step { MediaPlaylist, Segment };

    static FetchLimits limits(milliseconds left) {
        const milliseconds connect(platform::kConnectTimeoutMs);
        return {std::min(connect, left), left, kProbeBodyCap};
    }

    void settle(std::string_view status, std::string detail) {
        line_.status = std::string(status);
        line_.detail = std::move(detail);
        line_.milliseconds =
            static_cast<long>(std::chrono::duration_cast<milliseconds>(Clock::now() - started_).count());
        finished_();
    }

    void on_document(FetchResult r) {
        started_ = r.started;
        address_ = r.final_address;
        switch (r.outcome) {
        case FetchResult::Outcome::TimedOut:
            return settle(kTimeout, r.reason);
        case FetchResult::Outcome::Refused:
            return settle(kDead, r.reason);
        case FetchResult::Outcome::TooManyRedirects:
            return settle(kDead, "more than " + std::to_string(platform::kMaxRedirects) + " redirects from " +
                                     r.final_address);
        case FetchResult::Outcome::RedirectRefused:
            if (directory::is_web_address(r.redirect_target))
                return settle(kDead, "redirect to " + r.redirect_target + " refused: an https address stays on https");
            return settle(kNotWeb, "redirect to " + (r.redirect_target.empty() ? r.reason : r.redirect_target) +
                                       " refused: only http and https are followed");
        case FetchResult::Outcome::Answered:
            break;
        }
        if (r.status >= 400)
            return settle(http_status(r.status), r.final_address);
        if (!is_playlist(r.content_type, r.body))
            return settle(kOk, r.final_address);
        follow(r, "playlist");
    }

    // Fetches what a playlist names next, within what is left of the key's time.
    void follow(const FetchResult &playlist, std::string_view what) {
        const auto next = first_reference(playlist.body);
        if (!next)
            return settle(kBadStream, std::string(what) + " " + playlist.final_address + " names no stream");
        const std::string address = resolve_reference(playlist.final_address, percent_encoded(next->uri));
        if (address.empty())
            return settle(kBadStream, std::string(what) + " " + playlist.final_address + " names " + next->uri +
                                          ", which is not an address");
        const auto left = timeout_ - std::chrono::duration_cast<milliseconds>(Clock::now() - started_);
        if (left <= milliseconds(0))
            return settle(kTimeout, "no time left to fetch " + address);
        const Step step = next->kind == PlaylistReference::Kind::MediaPlaylist ? Step::MediaPlaylist : Step::Segment;
        pool_.add(
            address, limits(left), [this, step](FetchResult r) { on_step(step, std::move(r)); }, true);
    }

    void on_step(Step step, FetchResult r) {
        const std::string what = step == Step::Segment ? "segment " : "media playlist ";
        if (r.outcome == FetchResult::Outcome::TimedOut)
            return settle(kTimeout, what + r.final_address + ": " + r.reason);
        if (r.outcome != FetchResult::Outcome::Answered)
            return settle(kBadStream, what + r.final_address + ": " + r.reason);
        if (r.status >= 400)
            return settle(kBadStream, what + r.final_address + ": " + http_status(r.status));
        if (step == Step::Segment) {
            if (r.body.empty())
                return settle(kBadStream, what + r.final_address + ": empty");
            return settle(kOk, address_);
        }
        const auto next = first_reference(r.body);
        if (!is_playlist(r.content_type, r.body) || !next || next->kind != PlaylistReference::Kind::Segment)
            return settle(kBadStream, what + r.final_address + " names no segment");
        follow(r, "media playlist");
    }

    FetchPool &pool_;
    ProbeLine &line_;
    milliseconds timeout_;
    std::function<void()> finished_;
    Clock::time_point started_ = Clock::now();
    std::string address_; // the key's own address after redirects
};

} // namespace

std::vector<ProbeTarget> probe_targets(std::string_view body) {
    const std::string_view section = directory::marked_section(body);
    std::vector<std::string> gbk_keys;
    for (const directory::KeyInfo &k : directory::kKeys)
        gbk_keys.push_back(gbk(k.key));
    const std::vector<std::string_view> values = directory::lookup_all(section, gbk_keys);
    const std::string_view horizontal = values[directory::DirectoryKey("水平扫描").index()];
    const std::string_view vertical = values[directory::DirectoryKey("垂直扫描").index()];

    std::vector<ProbeTarget> targets;
    for (std::size_t i = 0; i < directory::kKeys.size(); ++i) {
        const std::string_view key = directory::kKeys[i].key;
        const KeyUse use = use_of(key);
        if (!holds_address(use))
            continue;
        const std::string_view value = values[i];
        ProbeTarget t{key, {}, directory::is_web_address(value)};
        if (!value.empty())
            t.address = use == KeyUse::ChannelAddress
                            ? playback::compose_player_address(value, playback::kAddressSeparator, horizontal, vertical)
                            : std::string(value);
        targets.push_back(std::move(t));
    }
    return targets;
}

std::string percent_encoded(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

std::string request_address(std::string_view gbk_address) {
    return percent_encoded(utf8_from_gbk(gbk_address));
}

std::vector<ProbeLine> probe(const std::vector<ProbeTarget> &targets, const ProbeOptions &options,
                             const std::function<void(std::size_t, std::size_t)> &progress) {
    std::vector<ProbeLine> lines(targets.size());
    FetchPool pool(options.jobs);
    std::vector<std::unique_ptr<KeyProbe>> probes;
    std::size_t done = 0;
    const auto finished = [&] {
        ++done;
        if (progress)
            progress(done, targets.size());
    };
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const ProbeTarget &t = targets[i];
        ProbeLine &line = lines[i];
        line.key = std::string(t.key);
        if (t.address.empty()) {
            line.status = std::string(kEmpty);
            line.detail = "no value";
            finished();
        } else if (!t.web) {
            line.status = std::string(kNotWeb);
            line.detail = escaped_utf8(t.address);
            finished();
        } else {
            line.status = std::string(kDead);
            line.detail = "not probed";
            probes.push_back(std::make_unique<KeyProbe>(pool, line, options.timeout, finished));
            probes.back()->start(request_address(t.address));
        }
    }
    pool.run();
    return lines;
}

std::string line_of(const ProbeLine &line) {
    return line.key + "\t" + line.status + "\t" + std::to_string(line.milliseconds) + "\t" + line.detail;
}

std::string summary_of(const std::vector<ProbeLine> &lines) {
    const auto count = [&](std::string_view status) {
        return std::count_if(lines.begin(), lines.end(), [&](const ProbeLine &l) { return l.status == status; });
    };
    const auto ok = count(kOk);
    const auto empty = count(kEmpty);
    const auto failed = static_cast<long>(lines.size()) - ok - empty;
    return "probed " + std::to_string(lines.size()) + ": ok " + std::to_string(ok) + ", failed " +
           std::to_string(failed) + ", empty " + std::to_string(empty);
}

bool all_ok(const std::vector<ProbeLine> &lines) {
    return std::all_of(lines.begin(), lines.end(),
                       [](const ProbeLine &l) { return l.status == kOk || l.status == kEmpty; });
}

} // namespace tv::tvdir
