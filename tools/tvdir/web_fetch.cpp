#include "web_fetch.h"

#include "platform/http_limits.h"
#include "platform/linux/curl_handles.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

namespace tv::tvdir {

using namespace platform::linux_desktop;

namespace {

using namespace std::chrono_literals;
namespace limits = platform;

// Where a body goes: kept up to the cap, looked through past it up to the scan limit; reaching
// that ends the transfer on purpose.
struct BodySink {
    explicit BodySink(const FetchLimits &limits) : scanner(limits.body_cap, limits.scan_limit) {}
    CapScanner scanner;
    bool capped = false;
};

extern "C" size_t keep_body(char *data, size_t size, size_t count, void *user) noexcept {
    auto *sink = static_cast<BodySink *>(user);
    const size_t offered = size * count;
    try {
        if (!sink->scanner.feed(std::string_view(data, offered)))
            sink->capped = true;
    } catch (...) {
        return 0;
    }
    // Returning less than offered makes libcurl end the transfer.
    return sink->capped ? 0 : offered;
}

// The headers tvdir reports, of the latest answer.
struct KeptHeaders {
    std::string location;
    std::string content_disposition;
};

// Keeps the Location and Content-Disposition headers of the latest answer; a status line starts
// a new answer.
extern "C" size_t keep_headers(char *data, size_t size, size_t count, void *user) noexcept {
    auto *kept = static_cast<KeptHeaders *>(user);
    const std::string_view line(data, size * count);
    const auto value_of = [&](std::string_view name) -> std::optional<std::string_view> {
        if (line.size() <= name.size() || !curl_strnequal(line.data(), name.data(), name.size()))
            return std::nullopt;
        std::string_view value = line.substr(name.size());
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
            value.remove_suffix(1);
        return value;
    };
    try {
        if (line.starts_with("HTTP/")) {
            kept->location.clear();
            kept->content_disposition.clear();
        } else if (const auto location = value_of("location:")) {
            kept->location.assign(*location);
        } else if (const auto disposition = value_of("content-disposition:")) {
            kept->content_disposition.assign(*disposition);
        }
    } catch (...) {
        return 0;
    }
    return size * count;
}

HeaderList no_cache_headers() {
    HeaderList headers(curl_slist_append(nullptr, "Cache-Control: no-cache"));
    if (headers && curl_slist_append(headers.get(), "Pragma: no-cache") == nullptr)
        return nullptr;
    return headers;
}

std::string info_text(CURL *easy, CURLINFO what) {
    char *text = nullptr;
    return curl_easy_getinfo(easy, what, &text) == CURLE_OK && text != nullptr ? std::string(text) : std::string();
}

// `capped`: the sink ended the transfer on purpose; `cap_reached`: every byte the cap keeps arrived.
FetchResult::Outcome outcome_of(CURLcode code, bool capped, bool cap_reached) {
    if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && capped) || cap_reached)
        return FetchResult::Outcome::Answered;
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return FetchResult::Outcome::TimedOut;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return FetchResult::Outcome::RedirectRefused;
    case CURLE_TOO_MANY_REDIRECTS:
        return FetchResult::Outcome::TooManyRedirects;
    default:
        return FetchResult::Outcome::Refused;
    }
}

// Where a request that got no answer stopped, from libcurl's code and the times of its phases.
FetchResult::Stop stop_of(CURL *easy, CURLcode code) {
    curl_off_t looked_up = 0;
    curl_off_t connected = 0;
    curl_easy_getinfo(easy, CURLINFO_NAMELOOKUP_TIME_T, &looked_up);
    curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connected);
    if (code == CURLE_COULDNT_RESOLVE_HOST || (code == CURLE_OPERATION_TIMEDOUT && looked_up == 0))
        return FetchResult::Stop::Name;
    if (code == CURLE_COULDNT_CONNECT || (code == CURLE_OPERATION_TIMEDOUT && connected == 0))
        return FetchResult::Stop::Connect;
    return FetchResult::Stop::Later;
}

long milliseconds(std::chrono::milliseconds ms) {
    return static_cast<long>(std::max<std::chrono::milliseconds::rep>(1, ms.count()));
}

} // namespace

struct FetchPool::Request {
    std::string address;
    FetchLimits limits;
    Done done;
    EasyHandle easy;
    HeaderList headers;
    std::unique_ptr<BodySink> sink;
    char error[CURL_ERROR_SIZE] = {};
    std::chrono::steady_clock::time_point started;
    KeptHeaders kept; // of the latest answer
};

struct FetchPool::Impl {
    std::size_t parallel = 1;
    MultiHandle multi;
    std::deque<std::unique_ptr<Request>> queued;
    std::map<CURL *, std::unique_ptr<Request>> running;

    // Sets the request's handle up and hands it to the multi handle; false when that failed.
    bool start(Request &r) { // NOLINT(readability-make-member-function-const): it adds to the multi handle
        r.easy.reset(curl_easy_init());
        r.headers = no_cache_headers();
        if (!r.easy || !r.headers)
            return false;
        r.sink = std::make_unique<BodySink>(r.limits);
        r.started = std::chrono::steady_clock::now();
        CURL *h = r.easy.get();
        // A redirect from an https address must stay on https.
        const bool secure = r.address.size() >= 8 && curl_strnequal(r.address.c_str(), "https://", 8);
        const CURLcode set[] = {
            curl_easy_setopt(h, CURLOPT_URL, r.address.c_str()),
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L),
            curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L),
            // A name lookup that outlasts the time-out is left to finish on its own thread: without
            // this, taking the request out of the multi handle waits for the lookup (the system
            // resolver's own 10 s or more when no name server answers), and the key's time with it.
            curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L),
            curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, limits::kWebProtocols),
            curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L),
            curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : limits::kWebProtocols),
            curl_easy_setopt(h, CURLOPT_MAXREDIRS, limits::kMaxRedirects),
            curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(r.limits.connect_timeout)),
            curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, milliseconds(r.limits.total_timeout)),
            curl_easy_setopt(h, CURLOPT_HTTPHEADER, r.headers.get()),
            curl_easy_setopt(h, CURLOPT_USERAGENT, std::string(limits::kUserAgent).c_str()),
            curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, keep_body),
            curl_easy_setopt(h, CURLOPT_WRITEDATA, r.sink.get()),
            curl_easy_setopt(h, CURLOPT_ERRORBUFFER, r.error),
            curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, keep_headers),
            curl_easy_setopt(h, CURLOPT_HEADERDATA, &r.kept),
        };
        if (std::any_of(std::begin(set), std::end(set), [](CURLcode c) { return c != CURLE_OK; }))
            return false;
        return curl_multi_add_handle(multi.get(), h) == CURLM_OK;
    }

    void fill() {
        while (running.size() < parallel && !queued.empty()) {
            std::unique_ptr<Request> r = std::move(queued.front());
            queued.pop_front();
            if (!multi || !start(*r)) {
                // Reported as a request that found no connection.
                FetchResult failed;
                failed.reason = multi ? "the request could not be set up" : "libcurl could not be set up";
                failed.started = std::chrono::steady_clock::now();
                r->done(std::move(failed));
                continue;
            }
            CURL *key = r->easy.get();
            running.emplace(key, std::move(r));
        }
    }

    // Takes a finished request out of the multi handle and reports it.
    void finish(CURL *easy, CURLcode code) {
        auto it = running.find(easy);
        if (it == running.end())
            return;
        std::unique_ptr<Request> r = std::move(it->second);
        running.erase(it);
        curl_multi_remove_handle(multi.get(), easy);

        FetchResult result;
        // Once the cap's bytes are in, the answer is what the portal reads, whatever ends the
        // look past them (a time-out, a reset).
        const bool cap_reached = r->sink->scanner.kept().size() >= r->limits.body_cap;
        result.outcome = outcome_of(code, r->sink->capped, cap_reached);
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
        result.final_address = info_text(easy, CURLINFO_EFFECTIVE_URL);
        result.redirect_target = info_text(easy, CURLINFO_REDIRECT_URL);
        // A redirect libcurl refused to follow leaves no redirect address; its header still names it.
        if (result.redirect_target.empty())
            result.redirect_target = r->kept.location;
        result.content_type = info_text(easy, CURLINFO_CONTENT_TYPE);
        result.content_disposition = std::move(r->kept.content_disposition);
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &result.redirects);
        if (code == CURLE_OK)
            r->sink->scanner.finish();
        result.past_cap = r->sink->scanner.past_cap();
        result.body = std::move(r->sink->scanner.kept());
        result.started = r->started;
        if (result.outcome != FetchResult::Outcome::Answered)
            result.stopped = stop_of(easy, code);
        if (code == CURLE_OUT_OF_MEMORY)
            // libcurl's words for an answer whose header is longer than it reads.
            result.reason = "an answer header longer than libcurl reads (" +
                            std::to_string(CURL_MAX_HTTP_HEADER / 1024) + " KiB); the answer was not read";
        else if (result.outcome != FetchResult::Outcome::Answered)
            result.reason = r->error[0] != '\0' ? std::string(r->error) : std::string(curl_easy_strerror(code));
        r->done(std::move(result));
    }
};

FetchPool::FetchPool(std::size_t parallel) : impl_(std::make_unique<Impl>()) {
    impl_->parallel = std::max<std::size_t>(1, parallel);
    if (curl_ready())
        impl_->multi.reset(curl_multi_init());
}

FetchPool::~FetchPool() {
    // Handles leave the multi handle before either is cleaned up.
    for (auto &[easy, request] : impl_->running)
        curl_multi_remove_handle(impl_->multi.get(), easy);
}

void FetchPool::add(std::string address, FetchLimits limits, Done done, bool urgent) {
    auto r = std::make_unique<Request>();
    r->address = std::move(address);
    r->limits = limits;
    r->done = std::move(done);
    if (urgent)
        impl_->queued.push_front(std::move(r));
    else
        impl_->queued.push_back(std::move(r));
}

void FetchPool::run(const std::function<void()> &on_step) {
    CURLM *multi = impl_->multi.get();
    impl_->fill();
    while (!impl_->running.empty()) {
        int still_running = 0;
        if (curl_multi_perform(multi, &still_running) != CURLM_OK) {
            // The multi handle is broken: what runs is reported as failed, what waits is dropped.
            while (!impl_->running.empty())
                impl_->finish(impl_->running.begin()->first, CURLE_FAILED_INIT);
            impl_->queued.clear();
            return;
        }
        int left = 0;
        while (CURLMsg *message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            impl_->finish(message->easy_handle, message->data.result);
            if (on_step)
                on_step();
        }
        impl_->fill();
        if (!impl_->running.empty() && still_running > 0)
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

FetchResult fetch_like_the_portal(const std::string &address) {
    FetchResult result;
    FetchPool pool(1);
    pool.add(address,
             {std::chrono::milliseconds(limits::kConnectTimeoutMs), std::chrono::milliseconds(limits::kTotalTimeoutMs),
              limits::kBodyCap, limits::kBodyCap * kScanLimitFactor},
             [&](FetchResult r) { result = std::move(r); });
    pool.run();
    return result;
}

} // namespace tv::tvdir
