#include "platform/linux/curl_http.h"

#include "platform/linux/curl_handles.h"

#include <curl/curl.h>

#include <memory>
#include <string>
#include <strings.h>

namespace tv::platform::linux_desktop {
namespace {

// Where the body goes: kept up to the cap; reaching the cap ends the transfer.
struct BodySink {
    std::string body;
    std::size_t cap;
};

extern "C" size_t append_body(char *data, size_t size, size_t count, void *user) noexcept {
    auto *sink = static_cast<BodySink *>(user);
    const size_t offered = size * count;
    const size_t room = sink->cap - sink->body.size();
    const size_t taken = offered < room ? offered : room;
    try {
        sink->body.append(data, taken);
    } catch (...) {
        return 0;
    }
    // Returning less than offered makes libcurl abort the transfer.
    return taken;
}

HeaderList no_cache_headers() {
    curl_slist *list = curl_slist_append(nullptr, "Cache-Control: no-cache");
    if (list == nullptr)
        return nullptr;
    HeaderList headers(list);
    if (curl_slist_append(list, "Pragma: no-cache") == nullptr)
        return nullptr;
    return headers;
}

// Why a transfer did not complete: libcurl's detailed message when it left one, else the
// message for its code; a body cut at the cap says so instead of "write error".
std::string failure_reason(CURLcode code, const char *detail, const BodySink &sink) {
    if (code == CURLE_WRITE_ERROR && sink.body.size() == sink.cap)
        return "body larger than " + std::to_string(sink.cap) + " bytes; the first " + std::to_string(sink.cap) +
               " were kept";
    return detail[0] != '\0' ? std::string(detail) : std::string(curl_easy_strerror(code));
}

// Sets options on one handle and remembers the first one libcurl refuses (an option this libcurl
// does not know, a value it rejects, memory it could not get).
class OptionSetter {
public:
    explicit OptionSetter(CURL *handle) : handle_(handle) {}

    template <typename Value> void set(CURLoption option, const char *name, Value value) {
        if (failed_ != nullptr)
            return;
        const CURLcode code = curl_easy_setopt(handle_, option, value);
        if (code != CURLE_OK) {
            failed_ = name;
            code_ = code;
        }
    }

    // Empty when every option was set; else which one libcurl refused, and why.
    std::string refusal() const {
        if (failed_ == nullptr)
            return {};
        return std::string("the HTTP client could not set ") + failed_ + ": " + curl_easy_strerror(code_);
    }

private:
    CURL *handle_;
    const char *failed_ = nullptr;
    CURLcode code_ = CURLE_OK;
};

#define TV_SET_OPTION(setter, option, value) (setter).set(option, #option, value)

// Every option of one request. An https address is followed only to https addresses, so a
// redirect cannot downgrade it to plain HTTP; an http address may go on to either.
// Returns what refusal() says.
std::string set_up_request(CURL *h, const std::string &url, const CurlHttpOptions &options, curl_slist *headers,
                           BodySink &sink, char *error_buffer) {
    const bool https = strncasecmp(url.c_str(), "https:", 6) == 0;
    const char *redirect_protocols = https ? "https" : kWebProtocols;
    OptionSetter setter(h);
    TV_SET_OPTION(setter, CURLOPT_URL, url.c_str());
    TV_SET_OPTION(setter, CURLOPT_HTTPGET, 1L);
    TV_SET_OPTION(setter, CURLOPT_NOSIGNAL, 1L);
    TV_SET_OPTION(setter, CURLOPT_PROTOCOLS_STR, kWebProtocols);
    TV_SET_OPTION(setter, CURLOPT_FOLLOWLOCATION, 1L);
    TV_SET_OPTION(setter, CURLOPT_REDIR_PROTOCOLS_STR, redirect_protocols);
    TV_SET_OPTION(setter, CURLOPT_MAXREDIRS, options.max_redirects);
    TV_SET_OPTION(setter, CURLOPT_CONNECTTIMEOUT_MS, options.connect_timeout_ms);
    TV_SET_OPTION(setter, CURLOPT_TIMEOUT_MS, options.total_timeout_ms);
    TV_SET_OPTION(setter, CURLOPT_HTTPHEADER, headers);
    TV_SET_OPTION(setter, CURLOPT_USERAGENT, options.user_agent.c_str());
    TV_SET_OPTION(setter, CURLOPT_WRITEFUNCTION, append_body);
    TV_SET_OPTION(setter, CURLOPT_WRITEDATA, &sink);
    TV_SET_OPTION(setter, CURLOPT_ERRORBUFFER, error_buffer);
    if (!options.ca_file.empty())
        TV_SET_OPTION(setter, CURLOPT_CAINFO, options.ca_file.c_str());
    return setter.refusal();
}

#undef TV_SET_OPTION

// Runs the transfer on a multi handle of its own, so that a stop request can wake its wait
// (curl_multi_wakeup, safe from any thread) instead of waiting for the next time-out. Returns the
// transfer's code; `stopped` tells whether a stop request ended it first.
CURLcode perform_until_stopped(CURL *easy, const std::stop_token &stop, bool &stopped) {
    MultiHandle multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK)
        return CURLE_OUT_OF_MEMORY;
    CURLcode code = CURLE_OK;
    {
        // Destroyed before the handle it wakes; a callback running on another thread is waited for.
        const std::stop_callback wake(stop, [m = multi.get()] { curl_multi_wakeup(m); });
        for (int running = 1;;) {
            if (stop.stop_requested()) {
                stopped = true;
                break;
            }
            if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
                code = CURLE_OUT_OF_MEMORY;
                break;
            }
            if (running == 0) {
                int left = 0;
                const CURLMsg *message = curl_multi_info_read(multi.get(), &left);
                code = message != nullptr && message->msg == CURLMSG_DONE ? message->data.result : CURLE_OK;
                break;
            }
            // Sleeps until the socket is ready, libcurl's next time-out, or a wake-up.
            if (curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr) != CURLM_OK) {
                code = CURLE_OUT_OF_MEMORY;
                break;
            }
        }
    }
    curl_multi_remove_handle(multi.get(), easy);
    return code;
}

} // namespace

CurlHttp::CurlHttp(CurlHttpOptions options) : options_(std::move(options)) {}

HttpResult CurlHttp::get(const std::string &url, std::stop_token stop) noexcept {
    try {
        if (stop.stop_requested())
            return {{}, 0, std::string(kStoppedReason), true};
        if (!curl_ready())
            return {{}, 0, "libcurl could not be initialised"};
        EasyHandle easy(curl_easy_init());
        HeaderList headers = no_cache_headers();
        if (!easy || !headers)
            return {{}, 0, "no memory for the request"};
        BodySink sink{{}, options_.body_cap};
        char detail[CURL_ERROR_SIZE] = {};
        CURL *h = easy.get();
        if (std::string refused = set_up_request(h, url, options_, headers.get(), sink, detail); !refused.empty())
            return {{}, 0, std::move(refused)};
        // Whatever arrived is the answer; the status and the reason only tell what happened.
        HttpResult result;
        const CURLcode code = perform_until_stopped(h, stop, result.stopped);
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
        if (result.stopped)
            result.error = kStoppedReason;
        else if (code != CURLE_OK)
            result.error = failure_reason(code, detail, sink);
        result.timed_out = !result.stopped && code == CURLE_OPERATION_TIMEDOUT;
        result.body = std::move(sink.body);
        return result;
    } catch (...) {
        return {{}, 0, "no memory for the response"};
    }
}

} // namespace tv::platform::linux_desktop
