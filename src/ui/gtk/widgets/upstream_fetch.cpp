#include "ui/gtk/widgets/upstream_fetch.h"

#include "ui/gtk/widgets/stream_kind.h"

#include <gio/gio.h>
#include <libsoup/soup.h>
#include <memory>
#include <string>
#include <utility>
#include <webkit2/webkit2.h>

namespace tv::ui::gtk {
namespace {

// One session for every fetch of the process: its connection limits are the cap on concurrent
// fetches, its time-out ends stalled transfers. No cookies, no cache, no proxy resolver beyond the
// system's default.
SoupSession *upstream_session() {
    static SoupSession *session = soup_session_new_with_options(
        "max-conns", kConcurrentFetches, "max-conns-per-host", kConcurrentFetches, "timeout", kIoTimeoutSeconds,
        "idle-timeout", 30u, "user-agent", "tvportal-player", nullptr);
    return session;
}

// One fetch in flight: the player's request, the address being fetched and the redirects taken.
struct Fetch {
    WebKitURISchemeRequest *request;
    std::string address;
    std::string range; // the player's Range header, passed on
    int redirects = 0;
    SoupMessage *message = nullptr;
    GInputStream *body = nullptr;
    std::unique_ptr<char[]> playlist;

    // Takes over one reference to the request.
    Fetch(WebKitURISchemeRequest *held, std::string upstream) : request(held), address(std::move(upstream)) {}
    Fetch(const Fetch &) = delete;
    Fetch &operator=(const Fetch &) = delete;
    ~Fetch() {
        if (body != nullptr)
            g_object_unref(body);
        if (message != nullptr)
            g_object_unref(message);
        g_object_unref(request);
    }
};

void fail(Fetch *fetch, const char *why) {
    GError *error = g_error_new(G_IO_ERROR, G_IO_ERROR_FAILED, "%s: %s", fetch->address.c_str(), why);
    webkit_uri_scheme_request_finish_error(fetch->request, error);
    g_error_free(error);
    delete fetch;
}

// Answers the player with a status and a body stream of the given length (-1: unknown).
void answer(Fetch *fetch, GInputStream *stream, gint64 length, guint status, const char *content_type) {
    WebKitURISchemeResponse *response = webkit_uri_scheme_response_new(stream, length);
    webkit_uri_scheme_response_set_status(response, status, nullptr);
    if (content_type != nullptr && *content_type != '\0')
        webkit_uri_scheme_response_set_content_type(response, content_type);
    // The address that answered, after redirects: what the player resolves relative addresses in
    // a playlist against.
    SoupMessageHeaders *headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(headers, "X-Upstream-Address", fetch->address.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(fetch->request, response);
    g_object_unref(response);
    delete fetch;
}

void send(Fetch *fetch);

void playlist_read(GObject *source, GAsyncResult *result, gpointer data) {
    auto *fetch = static_cast<Fetch *>(data);
    gsize read = 0;
    GError *error = nullptr;
    if (!g_input_stream_read_all_finish(G_INPUT_STREAM(source), result, &read, &error)) {
        const std::string why = error->message;
        g_error_free(error);
        fail(fetch, why.c_str());
        return;
    }
    if (read > kPlaylistCap) {
        fail(fetch, "playlist larger than 1 MiB");
        return;
    }
    GInputStream *memory =
        g_memory_input_stream_new_from_data(g_memdup2(fetch->playlist.get(), read), static_cast<gssize>(read), g_free);
    const char *type =
        soup_message_headers_get_content_type(soup_message_get_response_headers(fetch->message), nullptr);
    answer(fetch, memory, static_cast<gint64>(read), soup_message_get_status(fetch->message),
           type != nullptr ? type : "application/vnd.apple.mpegurl");
    g_object_unref(memory);
}

// Follows a redirect by hand, so that its target is checked before anything is sent there.
bool follow_redirect(Fetch *fetch) {
    const char *location = soup_message_headers_get_one(soup_message_get_response_headers(fetch->message), "Location");
    if (location == nullptr)
        return false;
    char *target = g_uri_resolve_relative(fetch->address.c_str(), location, G_URI_FLAGS_NONE, nullptr);
    const std::string next = target != nullptr ? target : "";
    g_free(target);
    if (++fetch->redirects > kMaxRedirects) {
        fail(fetch, "more than 5 redirects");
    } else if (!redirect_allowed(fetch->address, next)) {
        fail(fetch, ("redirect refused: " + next).c_str());
    } else {
        fetch->address = next;
        send(fetch);
    }
    return true;
}

void sent(GObject *source, GAsyncResult *result, gpointer data) {
    auto *fetch = static_cast<Fetch *>(data);
    GError *error = nullptr;
    fetch->body = soup_session_send_finish(SOUP_SESSION(source), result, &error);
    if (fetch->body == nullptr) {
        const std::string why = error->message;
        g_error_free(error);
        fail(fetch, why.c_str());
        return;
    }
    const guint status = soup_message_get_status(fetch->message);
    if (SOUP_STATUS_IS_REDIRECTION(status)) {
        g_input_stream_close(fetch->body, nullptr, nullptr);
        g_clear_object(&fetch->body);
        if (follow_redirect(fetch))
            return;
        fail(fetch, "redirect without a target");
        return;
    }
    SoupMessageHeaders *headers = soup_message_get_response_headers(fetch->message);
    const char *type = soup_message_headers_get_content_type(headers, nullptr);
    if (status >= 400) {
        // The player sees the status (and reports it); the body is not passed on.
        GInputStream *empty = g_memory_input_stream_new();
        answer(fetch, empty, 0, status, "text/plain");
        g_object_unref(empty);
        return;
    }
    if (is_playlist_answer(type != nullptr ? type : "", fetch->address)) {
        fetch->playlist = std::make_unique<char[]>(kPlaylistCap + 1);
        g_input_stream_read_all_async(fetch->body, fetch->playlist.get(), kPlaylistCap + 1, G_PRIORITY_DEFAULT, nullptr,
                                      playlist_read, fetch);
        return;
    }
    const goffset length = soup_message_headers_get_content_length(headers);
    answer(fetch, fetch->body, length > 0 ? length : -1, status, type);
}

void send(Fetch *fetch) {
    g_clear_object(&fetch->message);
    fetch->message = soup_message_new("GET", fetch->address.c_str());
    if (fetch->message == nullptr) {
        fail(fetch, "not a valid address");
        return;
    }
    soup_message_add_flags(fetch->message, SOUP_MESSAGE_NO_REDIRECT);
    SoupMessageHeaders *headers = soup_message_get_request_headers(fetch->message);
    soup_message_headers_replace(headers, "Cache-Control", "no-cache");
    if (!fetch->range.empty())
        soup_message_headers_replace(headers, "Range", fetch->range.c_str());
    soup_session_send_async(upstream_session(), fetch->message, G_PRIORITY_DEFAULT, nullptr, sent, fetch);
}

} // namespace

void fetch_upstream(WebKitURISchemeRequest *request, const char *upstream_address) {
    auto *fetch = new Fetch(static_cast<WebKitURISchemeRequest *>(g_object_ref(request)), upstream_address);
    if (SoupMessageHeaders *asked = webkit_uri_scheme_request_get_http_headers(request)) {
        if (const char *range = soup_message_headers_get_one(asked, "Range"))
            fetch->range = range;
    }
    if (!is_upstream_address(fetch->address)) {
        fail(fetch, "not an http or https address");
        return;
    }
    send(fetch);
}

} // namespace tv::ui::gtk
