#include "platform/windows/wininet_http.h"

#include "platform/windows/redirect_rule.h"
#include "platform/windows/wide_text.h"

#include <windows.h>
#include <wininet.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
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

// Ends the request in flight when the total time is up: closing a WinINet handle from another
// thread makes the call blocked on it return with an error. The request handle is lent to the
// watchdog while it is in use and taken back (and closed) by the requesting thread otherwise.
class Watchdog {
public:
    explicit Watchdog(std::chrono::milliseconds limit)
        : deadline_(Clock::now() + limit), thread_([this] { watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    // The request handle the watchdog closes at the deadline; false when it has passed already.
    bool lend(HINTERNET request) {
        std::lock_guard lock(mutex_);
        if (fired_)
            return false;
        lent_ = request;
        return true;
    }
    // Takes the handle back; false when the watchdog closed it.
    bool take_back() {
        std::lock_guard lock(mutex_);
        lent_ = nullptr;
        return !fired_;
    }
    bool fired() {
        std::lock_guard lock(mutex_);
        return fired_;
    }

private:
    void watch() {
        std::unique_lock lock(mutex_);
        if (changed_.wait_until(lock, deadline_, [this] { return finished_; }))
            return;
        fired_ = true;
        if (lent_ != nullptr)
            InternetCloseHandle(lent_);
        lent_ = nullptr;
    }

    Clock::time_point deadline_;
    std::mutex mutex_;
    std::condition_variable changed_;
    HINTERNET lent_ = nullptr;
    bool finished_ = false;
    bool fired_ = false;
    std::thread thread_;
};

// WinINet's error codes the portal meets, in words; others by the system's message.
std::string describe(DWORD code) {
    const char *words = nullptr;
    switch (code) {
    case ERROR_INTERNET_TIMEOUT: words = "the request timed out"; break;
    case ERROR_INTERNET_NAME_NOT_RESOLVED: words = "the host name could not be resolved"; break;
    case ERROR_INTERNET_CANNOT_CONNECT: words = "could not connect to the server"; break;
    case ERROR_INTERNET_CONNECTION_ABORTED: words = "the connection was aborted"; break;
    case ERROR_INTERNET_CONNECTION_RESET: words = "the connection was reset"; break;
    case ERROR_INTERNET_INVALID_URL: words = "the address is not valid"; break;
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME: words = "the address's scheme is not known"; break;
    case ERROR_HTTP_INVALID_SERVER_RESPONSE: words = "the server's answer is not HTTP"; break;
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_INVALID_CA:
    case ERROR_INTERNET_SEC_CERT_ERRORS:
    case ERROR_INTERNET_SEC_CERT_REVOKED:
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR: words = "the server's certificate is not trusted"; break;
    default: return system_message(code, L"wininet.dll") + " (WinINet)";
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

class Transfer {
public:
    Transfer(const WinInetHttpOptions &options, HINTERNET session)
        : options_(options), session_(session), watchdog_(std::chrono::milliseconds(options.total_timeout_ms)) {}

    HttpResult run(std::string url) {
        HttpResult result;
        for (long redirects = 0;; ++redirects) {
            HINTERNET request = InternetOpenUrlW(session_, wide_from_utf8(url).c_str(), kNoCacheHeaders,
                                                 static_cast<DWORD>(-1), kRequestFlags, 0);
            if (request == nullptr) {
                result.error = watchdog_.fired() ? timed_out() : describe(GetLastError());
                return result;
            }
            if (!watchdog_.lend(request)) {
                InternetCloseHandle(request);
                result.error = timed_out();
                return result;
            }
            const auto status = query_number(request, HTTP_QUERY_STATUS_CODE);
            result.status = status ? static_cast<long>(*status) : 0;
            const std::wstring location = is_redirect(result.status) ? query_text(request, HTTP_QUERY_LOCATION) : L"";
            if (location.empty()) {
                read_body(request, result);
                give_back(request);
                return result;
            }
            give_back(request);
            if (redirects == options_.max_redirects) {
                result.error = "more than " + std::to_string(options_.max_redirects) + " redirects";
                return result;
            }
            std::string target = resolve(url, location);
            if (std::string refused = redirect_refusal(url, target); !refused.empty()) {
                result.error = std::move(refused);
                return result;
            }
            url = std::move(target);
        }
    }

private:
    std::string timed_out() const {
        return "the transfer timed out after " + std::to_string(options_.total_timeout_ms) + " ms";
    }

    void give_back(HINTERNET request) {
        if (watchdog_.take_back())
            InternetCloseHandle(request);
    }

    // Reads what is available as it arrives, so that a stalled server leaves the bytes it sent.
    void read_body(HINTERNET request, HttpResult &result) {
        std::string buffer;
        for (;;) {
            DWORD available = 0;
            if (!InternetQueryDataAvailable(request, &available, 0, 0)) {
                result.error = watchdog_.fired() ? timed_out() : describe(GetLastError());
                return;
            }
            if (available == 0)
                break;
            buffer.resize(available);
            DWORD got = 0;
            if (!InternetReadFile(request, buffer.data(), available, &got)) {
                result.error = watchdog_.fired() ? timed_out() : describe(GetLastError());
                return;
            }
            if (got == 0)
                break;
            const std::size_t room = options_.body_cap - result.body.size();
            if (got > room) {
                result.body.append(buffer.data(), room);
                const std::string cap = std::to_string(options_.body_cap);
                result.error = "body larger than " + cap + " bytes; the first " + cap + " were kept";
                return;
            }
            result.body.append(buffer.data(), got);
        }
        // A connection closed before the announced length is a cut transfer, not a whole body.
        if (const auto length = query_number(request, HTTP_QUERY_CONTENT_LENGTH); length && *length > result.body.size())
            result.error = "transfer closed with " + std::to_string(*length - result.body.size()) +
                           " bytes remaining to read";
    }

    const WinInetHttpOptions &options_;
    HINTERNET session_;
    Watchdog watchdog_;
};

} // namespace

WinInetHttp::WinInetHttp(WinInetHttpOptions options) : options_(std::move(options)) {}

HttpResult WinInetHttp::get(const std::string &url) noexcept {
    try {
        if (!is_web_address(url))
            return {{}, 0, "only http and https addresses are requested, not \"" + url + "\""};
        InternetHandle session(InternetOpenW(wide_from_utf8(options_.user_agent).c_str(), INTERNET_OPEN_TYPE_PRECONFIG,
                                             nullptr, nullptr, 0));
        if (!session)
            return {{}, 0, "WinINet could not be set up: " + describe(GetLastError())};
        DWORD connect = static_cast<DWORD>(options_.connect_timeout_ms);
        DWORD total = static_cast<DWORD>(options_.total_timeout_ms);
        InternetSetOptionW(session.get(), INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect);
        InternetSetOptionW(session.get(), INTERNET_OPTION_SEND_TIMEOUT, &total, sizeof total);
        InternetSetOptionW(session.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &total, sizeof total);
        Transfer transfer(options_, session.get());
        return transfer.run(url);
    } catch (...) {
        return {{}, 0, "no memory or thread for the request"};
    }
}

} // namespace tv::platform::windows_desktop
