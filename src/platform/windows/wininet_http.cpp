#include "platform/windows/wininet_http.h"

#include "platform/windows/redirect_rule.h"
#include "platform/windows/wide_text.h"

#include <windows.h>
#include <wininet.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace tv::platform::windows_desktop {
namespace {

using Clock = std::chrono::steady_clock;

class InternetHandle {
public:
    explicit InternetHandle(HINTERNET handle = nullptr) : handle_(handle) {}
    ~InternetHandle() {
        if (handle_ != nullptr)
            InternetCloseHandle(handle_);
    }
    InternetHandle(const InternetHandle &) = delete;
    InternetHandle &operator=(const InternetHandle &) = delete;
    HINTERNET get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HINTERNET handle_;
};

// WinINet's error codes the portal meets, in words; others by the system's message.
std::string describe(DWORD code) {
    const char *words = nullptr;
    switch (code) {
    case ERROR_INTERNET_TIMEOUT:
        words = "the request timed out";
        break;
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
        words = "the host name could not be resolved";
        break;
    case ERROR_INTERNET_CANNOT_CONNECT:
        words = "could not connect to the server";
        break;
    case ERROR_INTERNET_CONNECTION_ABORTED:
        words = "the connection was aborted";
        break;
    case ERROR_INTERNET_CONNECTION_RESET:
        words = "the connection was reset";
        break;
    case ERROR_INTERNET_INVALID_URL:
        words = "the address is not valid";
        break;
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME:
        words = "the address's scheme is not known";
        break;
    case ERROR_HTTP_INVALID_SERVER_RESPONSE:
        words = "the server's answer is not HTTP";
        break;
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_INVALID_CA:
    case ERROR_INTERNET_SEC_CERT_ERRORS:
    case ERROR_INTERNET_SEC_CERT_REVOKED:
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR:
        words = "the server's certificate is not trusted";
        break;
    default:
        return system_message(code, L"wininet.dll") + " (WinINet)";
    }
    return std::string(words) + " (WinINet error " + std::to_string(code) + ")";
}

std::optional<DWORD> query_number(HINTERNET request, DWORD what) {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (!HttpQueryInfoW(request, what | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr))
        return std::nullopt;
    return value;
}

std::wstring query_text(HINTERNET request, DWORD what) {
    std::wstring text(256, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        if (HttpQueryInfoW(request, what, text.data(), &size, nullptr)) {
            text.resize(size / sizeof(wchar_t));
            return text;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
        text.assign(size / sizeof(wchar_t) + 1, L'\0');
    }
    return {};
}

// The absolute address a Location header names, resolved against the address it came from.
std::string resolve(const std::string &base, const std::wstring &location) {
    const std::wstring wide_base = wide_from_utf8(base);
    std::wstring combined(2048 + location.size(), L'\0');
    DWORD size = static_cast<DWORD>(combined.size());
    if (!InternetCombineUrlW(wide_base.c_str(), location.c_str(), combined.data(), &size, ICU_NO_ENCODE))
        return utf8_from_wide(location);
    combined.resize(size);
    return utf8_from_wide(combined);
}

bool is_redirect(DWORD status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

constexpr wchar_t kNoCacheHeaders[] = L"Cache-Control: no-cache\r\nPragma: no-cache\r\n";
constexpr DWORD kRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT |
                                INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_AUTH;

// One request, run on a thread of its own while the caller waits for it, at most the total time.
// At the deadline the caller takes what has arrived and leaves; the request in flight is closed,
// which on Windows ends a WinINet call blocked on it (Wine's ends only when its connection does),
// and the thread ends at its next step, releasing the handles. The transfer lives as long as
// either side holds it.
class Transfer {
public:
    Transfer(const WinInetHttpOptions &options, std::string url)
        : options_(options), url_(std::move(url)),
          deadline_(Clock::now() + std::chrono::milliseconds(options.total_timeout_ms)) {}

    // Runs the request on its own thread; the answer, or what has arrived by the deadline or by a
    // stop request, whichever comes first.
    static HttpResult run(const std::shared_ptr<Transfer> &transfer, const std::stop_token &stop) {
        std::thread([transfer] { transfer->perform(); }).detach();
        return transfer->wait(stop);
    }

private:
    HttpResult wait(std::stop_token stop) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_until(lock, stop, deadline_, [this] { return done_; })) {
            // The close is how Windows ends a call blocked on the request.
            abandoned_ = true;
            if (lent_ != nullptr)
                InternetCloseHandle(lent_);
            lent_ = nullptr;
            if (stop.stop_requested()) {
                result_.stopped = true;
                result_.error = std::string(kStoppedReason);
            } else {
                result_.timed_out = true;
                result_.error = "the transfer timed out after " + std::to_string(options_.total_timeout_ms) + " ms";
            }
        }
        return result_;
    }

    void perform() noexcept {
        std::string error;
        try {
            error = fetch();
        } catch (...) {
            error = "no memory for the response";
        }
        std::lock_guard lock(mutex_);
        if (!abandoned_) {
            result_.error = std::move(error);
            result_.timed_out = timed_out_;
        }
        done_ = true;
        changed_.notify_all();
    }

    // While the caller still waits: whether it does, with `request` lent to it for closing at the
    // deadline.
    bool lend(HINTERNET request) {
        std::lock_guard lock(mutex_);
        lent_ = abandoned_ ? nullptr : request;
        return !abandoned_;
    }
    // Takes the request back and closes it, unless the caller closed it at the deadline.
    void close(HINTERNET request) {
        std::lock_guard lock(mutex_);
        if (!abandoned_)
            InternetCloseHandle(request);
        lent_ = nullptr;
    }
    void set_status(long status) {
        std::lock_guard lock(mutex_);
        if (!abandoned_)
            result_.status = status;
    }
    // Keeps body bytes up to the cap: all of them, those up to the cap, or none once the caller has left.
    enum class Kept { All, Cut, CallerLeft };
    Kept keep(const char *bytes, std::size_t size) {
        std::lock_guard lock(mutex_);
        if (abandoned_)
            return Kept::CallerLeft;
        const std::size_t room = options_.body_cap - result_.body.size();
        result_.body.append(bytes, size < room ? size : room);
        return size > room ? Kept::Cut : Kept::All;
    }
    std::size_t body_size() {
        std::lock_guard lock(mutex_);
        return result_.body.size();
    }

    // The words for WinINet's error `code`, noting whether it was WinINet's own time-out.
    std::string failure(DWORD code) {
        timed_out_ = code == ERROR_INTERNET_TIMEOUT;
        return describe(code);
    }

    // Follows the redirects and reads the last answer's body; the reason it did not complete, or
    // empty.
    std::string fetch() {
        InternetHandle session(InternetOpenW(wide_from_utf8(options_.user_agent).c_str(), INTERNET_OPEN_TYPE_PRECONFIG,
                                             nullptr, nullptr, 0));
        if (!session)
            return "WinINet could not be set up: " + failure(GetLastError());
        DWORD connect = static_cast<DWORD>(options_.connect_timeout_ms);
        DWORD total = static_cast<DWORD>(options_.total_timeout_ms);
        InternetSetOptionW(session.get(), INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect);
        InternetSetOptionW(session.get(), INTERNET_OPTION_SEND_TIMEOUT, &total, sizeof total);
        InternetSetOptionW(session.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &total, sizeof total);
        std::string url = url_;
        for (long redirects = 0;; ++redirects) {
            const HINTERNET request = InternetOpenUrlW(session.get(), wide_from_utf8(url).c_str(), kNoCacheHeaders,
                                                       static_cast<DWORD>(-1), kRequestFlags, 0);
            if (request == nullptr)
                return failure(GetLastError());
            if (!lend(request)) {
                InternetCloseHandle(request);
                return {};
            }
            const auto status = query_number(request, HTTP_QUERY_STATUS_CODE);
            set_status(status ? static_cast<long>(*status) : 0);
            const std::wstring location =
                status && is_redirect(*status) ? query_text(request, HTTP_QUERY_LOCATION) : L"";
            if (location.empty()) {
                std::string error = read_body(request);
                close(request);
                return error;
            }
            close(request);
            if (redirects == options_.max_redirects)
                return "more than " + std::to_string(options_.max_redirects) + " redirects";
            std::string target = resolve(url, location);
            if (std::string refused = redirect_refusal(url, target); !refused.empty())
                return refused;
            url = std::move(target);
        }
    }

    // Reads what is available as it arrives, so that a stalled server leaves the bytes it sent.
    std::string read_body(HINTERNET request) {
        std::string buffer;
        for (;;) {
            DWORD available = 0;
            if (!InternetQueryDataAvailable(request, &available, 0, 0))
                return failure(GetLastError());
            if (available == 0)
                break;
            buffer.resize(available);
            DWORD got = 0;
            if (!InternetReadFile(request, buffer.data(), available, &got))
                return failure(GetLastError());
            if (got == 0)
                break;
            switch (keep(buffer.data(), got)) {
            case Kept::All:
                break;
            case Kept::CallerLeft:
                return {};
            case Kept::Cut: {
                const std::string cap = std::to_string(options_.body_cap);
                return "body larger than " + cap + " bytes; the first " + cap + " were kept";
            }
            }
        }
        // A connection closed before the announced length is a cut transfer, not a whole body.
        const std::size_t kept = body_size();
        if (const auto length = query_number(request, HTTP_QUERY_CONTENT_LENGTH); length && *length > kept)
            return "transfer closed with " + std::to_string(*length - kept) + " bytes remaining to read";
        return {};
    }

    const WinInetHttpOptions options_;
    const std::string url_;
    const Clock::time_point deadline_;
    std::mutex mutex_;
    std::condition_variable_any changed_; // waited on with the caller's stop token
    HttpResult result_;                   // what the caller gets
    HINTERNET lent_ = nullptr;            // the request the caller closes at the deadline
    bool done_ = false;
    bool abandoned_ = false; // the caller has left
    bool timed_out_ = false; // the request thread's last WinINet error was its time-out
};

} // namespace

WinInetHttp::WinInetHttp(WinInetHttpOptions options) : options_(std::move(options)) {}

HttpResult WinInetHttp::get(const std::string &url, std::stop_token stop) noexcept {
    try {
        if (stop.stop_requested())
            return {{}, 0, std::string(kStoppedReason), true};
        if (!is_web_address(url))
            return {{}, 0, "only http and https addresses are requested, not \"" + url + "\""};
        return Transfer::run(std::make_shared<Transfer>(options_, url), stop);
    } catch (...) {
        return {{}, 0, "no memory or thread for the request"};
    }
}

} // namespace tv::platform::windows_desktop
