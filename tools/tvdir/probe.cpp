/*
 * Checks every directory key that holds an address by fetching it the way the portal would.
 * probe_targets reads the keys' values from the page's marked section and composes each channel's
 * player address. probe turns each target into a ProbeLine: empty, non-web and over-long values
 * are settled at once, and the rest are handed to a KeyProbe on a shared FetchPool. A KeyProbe
 * follows a playlist answer through a variant and a first segment within one time budget, and
 * LineWriter hands settled lines on in target order, keeping only the statuses and stop stages
 * that summary_of, failed_count, network_hint and all_ok read.
 */
#include "probe.h"
#include "text_fold.h"

#include "core/gbk_convert.h"
#include "directory/channel_table.h"
#include "directory/directory_keys.h"
#include "directory/page.h"
#include "directory/value_rules.h"
#include "escape.h"
#include "hls_playlist.h"
#include "key_use.h"
#include "messages.h"
#include "platform/http_limits.h"
#include "web_fetch.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

namespace tv::tvdir {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Each probe fetch keeps at most this many body bytes, enough to read a playlist's first reference
// or see that a segment is not empty.
constexpr std::size_t kProbeBodyCap = 64 * 1024;

// The statuses of a key.
constexpr std::string_view kOk = "ok";
// A key's status is one of these strings, an "http-NNN" string or a "bad-…" step status. Only "ok"
// and "empty" count as not failed.
constexpr std::string_view kEmpty = "empty";
constexpr std::string_view kNotWeb = "not-web";
constexpr std::string_view kTooLong = "too-long";
constexpr std::string_view kDead = "dead";
constexpr std::string_view kTimeout = "timeout";
constexpr std::string_view kDownload = "download";
constexpr std::string_view kCannotShow = "cannot-show";

// For example, 404 gives "http-404", which summary_of counts as failed.
std::string http_status(long status) {
    return "http-" + std::to_string(status);
}

// The media type of a Content-Type header, in lower case, without its parameters.
std::string media_type(std::string_view content_type) {
    // For example, " Text/HTML ; charset=gbk" is cut to " Text/HTML ", lowered, then stripped at
    // both ends to give "text/html". All white space gives "".
    std::string type = lower(content_type.substr(0, content_type.find(';')));
    const auto last = type.find_last_not_of(" \t");
    type.erase(last == std::string::npos ? 0 : last + 1);
    // The min keeps erase in range when find_first_not_of returns npos on an empty string.
    type.erase(0, std::min(type.size(), type.find_first_not_of(" \t")));
    return type;
}

// Whether the portal's browser shows a main document of this type itself. Without a type it
// looks at the bytes; live MPEG-TS and FLV are streams its media engine does not open as a page.
bool browser_shows(std::string_view content_type) {
    const std::string type = media_type(content_type);
    if (type.empty() || type.starts_with("text/") || type.starts_with("image/"))
        return true;
    // These stream types are tested before the general video/ rule, which would otherwise accept
    // them.
    if (type == "video/mp2t" || type == "video/x-flv" || type == "video/flv")
        return false;
    if (type.starts_with("video/") || type.starts_with("audio/"))
        return true;
    constexpr std::string_view kShown[] = {"application/xhtml+xml", "application/xml", "application/json",
                                           "application/javascript", "application/x-javascript"};
    return std::find(std::begin(kShown), std::end(kShown), type) != std::end(kShown);
}

// Only the first ten bytes are compared, which is the length of "attachment", so "Attachment;
// filename=a.ts" is a download and "inline" is not.
bool is_download(std::string_view content_disposition) {
    return lower(content_disposition.substr(0, 10)).starts_with("attachment");
}

bool is_https(std::string_view address) {
    return lower(address.substr(0, 8)) == "https://";
}

// Server bytes as they may be printed.
std::string received(std::string_view bytes) {
    return shown_received(bytes);
}

// Keeps the stage at which a fetch stopped, which network_hint compares across keys.
ProbeStop stop_of(FetchResult::Stop stop) {
    switch (stop) {
    case FetchResult::Stop::None:
        return ProbeStop::None;
    case FetchResult::Stop::Name:
        return ProbeStop::Name;
    case FetchResult::Stop::Connect:
        return ProbeStop::Connect;
    case FetchResult::Stop::Later:
        return ProbeStop::Later;
    }
    // Reached only for a value outside the enumerators.
    return ProbeStop::None;
}

// The steps of a stream after the key's own address answered a playlist, as the portal's player
// takes them: the playlist, a variant of a master playlist, the first media segment.
enum class Step { Playlist, Variant, Segment };

// The status names the step whose fetch or content failed, so a failing segment reads
// "bad-segment" rather than a plain dead key.
std::string_view bad_status(Step step) {
    switch (step) {
    case Step::Playlist:
        return "bad-playlist";
    case Step::Variant:
        return "bad-variant";
    case Step::Segment:
        return "bad-segment";
    }
    return "bad-playlist";
}

// The trailing space lets the result stand directly before an address in a detail.
std::string step_name(Step step) {
    switch (step) {
    case Step::Playlist:
        return "playlist ";
    case Step::Variant:
        return "variant playlist ";
    case Step::Segment:
        return "segment ";
    }
    return "";
}

// One key's chain of requests: its address, then a variant playlist and a segment when the
// address answers with a playlist.
class KeyProbe {
public:
    // line refers into the LineWriter's vector, which is never resized, so the reference stays
    // valid. finished must tell the writer that this line is settled.
    KeyProbe(FetchPool &pool, ProbeLine &line, bool embedded, milliseconds timeout, std::function<void()> finished)
        : pool_(pool), line_(line), embedded_(embedded), timeout_(timeout), finished_(std::move(finished)) {}

    // The callback captures this, so the KeyProbe must outlive the pool's run, which probe()
    // ensures by owning every KeyProbe until then.
    void start(const std::string &address) {
        pool_.add(address, limits(timeout_), [this](const FetchResult &r) { on_document(r); });
    }

private:
    // The connect limit never exceeds the time left. For example, with 2 s left both the connect
    // and total limits become 2 s when the platform's connect limit is larger.
    static FetchLimits limits(milliseconds left) {
        const milliseconds connect(platform::kConnectTimeoutMs);
        return {std::min(connect, left), left, kProbeBodyCap};
    }

    // Every path of the chain ends here exactly once, either directly or after further fetches.
    // The time is measured from the first fetch's start.
    void settle(std::string_view status, std::string detail) {
        line_.status = std::string(status);
        line_.detail = std::move(detail);
        line_.milliseconds =
            static_cast<long>(std::chrono::duration_cast<milliseconds>(Clock::now() - started_).count());
        finished_();
    }

    void on_document(const FetchResult &r) {
        started_ = r.started;
        // Only the key's own fetch sets the stop stage; later steps leave it as it is.
        line_.stopped = stop_of(r.stopped);
        address_ = received(r.final_address);
        switch (r.outcome) {
        case FetchResult::Outcome::TimedOut:
            return settle(kTimeout, received(r.reason));
        case FetchResult::Outcome::Refused:
            // A redirect that could not be followed names where it pointed.
            if (!r.redirect_target.empty())
                return settle(kDead, "redirect to " + received(r.redirect_target) + ": " + received(r.reason));
            return settle(kDead, received(r.reason));
        case FetchResult::Outcome::TooManyRedirects:
            return settle(kDead,
                          "more than " + std::to_string(platform::kMaxRedirects) + " redirects from " + address_);
        case FetchResult::Outcome::RedirectRefused:
            if (directory::is_web_address(r.redirect_target))
                return settle(kDead, "redirect to " + received(r.redirect_target) +
                                         " refused: an https address stays on https");
            return settle(kNotWeb, "redirect to " + received(r.redirect_target.empty() ? r.reason : r.redirect_target) +
                                       " refused: only http and https are followed");
        case FetchResult::Outcome::Answered:
            break;
        }
        // Client and server errors become "http-NNN" with the address reached after redirects.
        if (r.status >= 400)
            return settle(http_status(r.status), address_);
        // The desktop's browser takes whatever a link answers; the portal's own browser does not.
        if (!embedded_)
            return settle(kOk, address_);
        if (is_download(r.content_disposition))
            return settle(kDownload, address_ + " answers a download (Content-Disposition: " +
                                         received(r.content_disposition) + "); the browser shows nothing");
        // A playlist is recognised before the type check, so an HLS playlist served under any
        // content type still goes through the stream steps.
        if (is_playlist(r.content_type, r.body))
            return on_playlist(Step::Playlist, r);
        if (!browser_shows(r.content_type))
            return settle(kCannotShow, address_ + " answers " + received(media_type(r.content_type)) +
                                           ", which the browser does not show");
        settle(kOk, address_);
    }

    // Fetches what a playlist names next, within what is left of the key's time.
    void on_playlist(Step step, const FetchResult &playlist) {
        const std::string where = step_name(step) + received(playlist.final_address);
        const auto next = first_reference(playlist.body);
        if (!next)
            return settle(bad_status(step), where + " names no stream");
        // A variant must name a segment, so the chain takes at most three fetches: playlist,
        // variant, segment.
        if (step == Step::Variant && next->kind != PlaylistReference::Kind::Segment)
            return settle(bad_status(step), where + " names another playlist, not a segment");
        // Relative references resolve against the address after redirects, and the reference is
        // percent-encoded before it is resolved.
        const std::string address = resolve_reference(playlist.final_address, percent_encoded(next->uri));
        // A reference to a media playlist leads to the Variant step; any other reference is
        // treated as a segment.
        const Step next_step = next->kind == PlaylistReference::Kind::MediaPlaylist ? Step::Variant : Step::Segment;
        if (address.empty() || !directory::is_web_address(address))
            return settle(bad_status(next_step),
                          where + " names " + received(next->uri) + ", which is not an http or https address");
        if (is_https(playlist.final_address) && !is_https(address))
            return settle(bad_status(next_step),
                          where + " names " + received(address) + ": the player does not go from https to http");
        // The whole chain shares one budget. For example, with a 10 s timeout and 7 s already
        // spent, the next fetch gets 3 s, and none is made once the budget is spent.
        const auto left = timeout_ - std::chrono::duration_cast<milliseconds>(Clock::now() - started_);
        if (left <= milliseconds(0))
            return settle(bad_status(next_step), "no time left to fetch " + step_name(next_step) + received(address));
        pool_.add(
            address, limits(left), [this, next_step](const FetchResult &r) { on_step(next_step, r); }, true);
    }

    void on_step(Step step, const FetchResult &r) {
        const std::string where = step_name(step) + received(r.final_address);
        if (r.outcome != FetchResult::Outcome::Answered)
            return settle(bad_status(step), where + ": " + received(r.reason));
        if (r.status >= 400)
            return settle(bad_status(step), where + ": " + http_status(r.status));
        if (step == Step::Segment) {
            // A segment passes when it answers with at least one byte, and success reports the
            // key's own address, not the segment's.
            if (r.body.empty())
                return settle(bad_status(step), where + ": empty");
            return settle(kOk, address_);
        }
        // A variant must itself be a playlist; on_playlist then requires that it names a segment.
        if (!is_playlist(r.content_type, r.body))
            return settle(bad_status(step), where + " is not a playlist");
        on_playlist(step, r);
    }

    FetchPool &pool_;
    ProbeLine &line_;
    bool embedded_;
    milliseconds timeout_;
    std::function<void()> finished_;
    Clock::time_point started_ = Clock::now();
    std::string address_; // the key's own address after redirects, escaped
};

// Hands lines on in the targets' order, each as soon as it and those before it are known, and
// keeps only their statuses afterwards.
class LineWriter {
public:
    // The callbacks are held by reference, so the caller's function objects must outlive the
    // writer, as probe()'s parameters do.
    LineWriter(std::size_t count, const std::function<void(const ProbeLine &)> &line_done,
               const std::function<void(std::size_t, std::size_t)> &progress)
        : lines_(count), known_(count, false), line_done_(line_done), progress_(progress) {}

    ProbeLine &line(std::size_t i) { return lines_[i]; }

    // Lines are handed on in order. For example, with three targets where the third settles first,
    // progress reports 1 of 3 and nothing is printed; once the first settles it is printed, and
    // once the second settles the second and third are printed together.
    void known(std::size_t i) {
        known_[i] = true;
        ++done_;
        if (progress_)
            progress_(done_, lines_.size());
        while (next_ < lines_.size() && known_[next_]) {
            if (line_done_)
                line_done_(lines_[next_]);
            results_.statuses.push_back(lines_[next_].status);
            results_.stops.push_back(lines_[next_].stopped);
            // The handed-on line is cleared to free its text. Its KeyProbe has already settled, so
            // nothing writes to it again.
            lines_[next_] = ProbeLine{};
            ++next_;
        }
    }

    // Callable only on an rvalue, so the results are moved out once, after every line is known.
    ProbeResults results() && { return std::move(results_); }

private:
    std::vector<ProbeLine> lines_;
    std::vector<bool> known_;
    const std::function<void(const ProbeLine &)> &line_done_;
    const std::function<void(std::size_t, std::size_t)> &progress_;
    ProbeResults results_;
    std::size_t done_ = 0;
    std::size_t next_ = 0;
};

} // namespace

// All values are looked up once, in kKeys order, so a key's index in kKeys finds its value,
// including the two scan values every channel address needs.
std::vector<ProbeTarget> probe_targets(std::string_view body) {
    const std::string_view section = directory::marked_section(body);
    std::vector<std::string> gbk_keys;
    gbk_keys.reserve(directory::kKeys.size());
    for (const directory::KeyInfo &k : directory::kKeys)
        gbk_keys.push_back(gbk(k.key));
    const std::vector<std::string_view> values = directory::lookup_all(section, gbk_keys);
    const std::string_view horizontal = values[directory::DirectoryKey("水平扫描").index()];
    const std::string_view vertical = values[directory::DirectoryKey("垂直扫描").index()];

    const std::string_view separator = directory::kAddressSeparator;
    std::vector<ProbeTarget> targets;
    for (std::size_t i = 0; i < directory::kKeys.size(); ++i) {
        const std::string_view key = directory::kKeys[i].key;
        const KeyUse use = use_of(key);
        if (!holds_address(use))
            continue;
        const std::string_view value = values[i];
        const bool channel = use == KeyUse::ChannelAddress;
        ProbeTarget t{key, value, {}, 0, directory::is_web_address(value), use != KeyUse::Link};
        if (!value.empty())
            t.length =
                channel ? value.size() + horizontal.size() + vertical.size() + 3 * separator.size() : value.size();
        // An address longer than kLongestProbedAddress is left empty, which probe() reports as
        // too-long when the value is a web address.
        if (!value.empty() && t.length <= kLongestProbedAddress)
            t.address = channel ? directory::compose_player_address(value, separator, horizontal, vertical)
                                : std::string(value);
        targets.push_back(std::move(t));
    }
    return targets;
}

// Encodes every byte at or below 0x20 and at or above 0x7F, so a space becomes %20 and the UTF-8
// byte 0xE4 becomes %E4. '%' is left alone, so existing escapes stay as they are.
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
    std::string utf8 = utf8_from_gbk(gbk_address);
    // What a browser does to an address before it parses it.
    const auto first = std::find_if(utf8.begin(), utf8.end(), [](unsigned char c) { return c > 0x20; });
    const auto last = std::find_if(utf8.rbegin(), utf8.rend(), [](unsigned char c) { return c > 0x20; }).base();
    std::string trimmed = first < last ? std::string(first, last) : std::string();
    std::erase_if(trimmed, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
    return percent_encoded(trimmed);
}

ProbeResults probe(const std::vector<ProbeTarget> &targets, const ProbeOptions &options,
                   const std::function<void(const ProbeLine &)> &line_done,
                   const std::function<void(std::size_t, std::size_t)> &progress) {
    // Every KeyProbe and immediate line reports to this writer, which lives until the results are
    // moved out.
    LineWriter writer(targets.size(), line_done, progress);
    FetchPool pool(options.jobs);
    std::vector<std::unique_ptr<KeyProbe>> probes;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const ProbeTarget &t = targets[i];
        ProbeLine &line = writer.line(i);
        line.key = std::string(t.key);
        // Dead is the starting status that a KeyProbe's settle replaces.
        line.status = std::string(kDead);
        if (t.value.empty()) {
            line.status = std::string(kEmpty);
            line.detail = "no value";
        } else if (!t.web) {
            line.status = std::string(kNotWeb);
            // The composed player address is shown when there is one; otherwise the raw value is
            // shown.
            line.detail = t.address.empty() ? shown_value(t.value) : shown_value(t.address);
        } else if (t.address.empty()) {
            line.status = std::string(kTooLong);
            line.detail = "the address is " + std::to_string(t.length) + " bytes (the value runs on past its end; " +
                          "tvdir check says where): not requested";
        } else {
            probes.push_back(
                std::make_unique<KeyProbe>(pool, line, t.embedded, options.timeout, [&writer, i] { writer.known(i); }));
            probes.back()->start(request_address(t.address));
            continue;
        }
        // Lines settled without a fetch are reported at once and handed on as soon as every
        // earlier line is known.
        writer.known(i);
    }
    // Every queued fetch and every follow-up fetch added from a callback is driven here.
    pool.run();
    return std::move(writer).results();
}

// A tab-separated line: key, status, milliseconds, detail.
std::string line_of(const ProbeLine &line) {
    return line.key + "\t" + line.status + "\t" + std::to_string(line.milliseconds) + "\t" + line.detail;
}

// For example, statuses ok, empty, dead and http-404 give "probed 4: ok 1, failed 2, empty 1".
// not-web and too-long count as failed.
std::string summary_of(const std::vector<std::string> &statuses) {
    const auto ok = std::count(statuses.begin(), statuses.end(), kOk);
    const auto empty = std::count(statuses.begin(), statuses.end(), kEmpty);
    const auto failed = static_cast<long>(statuses.size()) - ok - empty;
    return "probed " + std::to_string(statuses.size()) + ": ok " + std::to_string(ok) + ", failed " +
           std::to_string(failed) + ", empty " + std::to_string(empty);
}

// Counts the same failures as summary_of.
std::size_t failed_count(const std::vector<std::string> &statuses) {
    return static_cast<std::size_t>(
        std::count_if(statuses.begin(), statuses.end(), [](const std::string &s) { return s != kOk && s != kEmpty; }));
}

// A hint is given only when at least two keys were requested and every one of them stopped at the
// same stage, either name resolution or connecting. For example, three keys stopping at Name give
// the name-server hint, and one key stopping Later gives none.
std::string network_hint(const ProbeResults &results) {
    std::size_t requested = 0;
    std::optional<ProbeStop> common;
    for (std::size_t i = 0; i < results.statuses.size(); ++i) {
        const std::string &status = results.statuses[i];
        // Keys that were never requested say nothing about the network.
        if (status == kEmpty || status == kNotWeb || status == kTooLong)
            continue;
        const ProbeStop stop = results.stops[i];
        if (stop != ProbeStop::Name && stop != ProbeStop::Connect)
            return {};
        if (common && *common != stop)
            return {};
        common = stop;
        ++requested;
    }
    if (requested < 2)
        return {};
    return *common == ProbeStop::Name
               ? tr("no key's host name could be resolved: check this computer's network and name server first")
               : tr("no key's server could be connected to (no route, or no answer to connecting): check this "
                    "computer's network first");
}

// True for an empty list, and when every key is either ok or empty.
bool all_ok(const std::vector<std::string> &statuses) {
    return std::all_of(statuses.begin(), statuses.end(), [](const std::string &s) { return s == kOk || s == kEmpty; });
}

} // namespace tv::tvdir
