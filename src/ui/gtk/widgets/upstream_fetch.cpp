#include "ui/gtk/widgets/upstream_fetch.h"

#include "player/address_policy.h"
#include "player/flow_control.h"
#include "player/upstream_address.h"
#include "player/upstream_limits.h"
#include "ui/gtk/widgets/paced_stream.h"

#include <gio/gio.h>
#include <libsoup/soup.h>
#include <utility>
#include <vector>
#include <webkit2/webkit2.h>

namespace tv::ui::gtk {

using player::NetworkKind;
using player::Refusal;
using Clock = std::chrono::steady_clock;

namespace {

// How the reason of a fetch the address policy refused begins.
constexpr std::string_view kRefused = "refused: ";

// A backstop under the deadlines of flow_control.h: libsoup's own I/O time-out.
constexpr guint kIoTimeoutSeconds = 30;

// One session for every fetch of the process: its connection limits are the caps on concurrent
// fetches. No cookies, no cache, no proxy resolver beyond the system's default.
SoupSession *upstream_session() {
    static SoupSession *session = soup_session_new_with_options(
        "max-conns", player::kConnectionsTotal, "max-conns-per-host", player::kConnectionsPerHost, "timeout",
        kIoTimeoutSeconds, "idle-timeout", 30u, "user-agent", "tvportal-player", nullptr);
    return session;
}

} // namespace

// One fetch, from the player's request to the end of the answer's body.
class UpstreamFetch : public PacedFeed, public std::enable_shared_from_this<UpstreamFetch> {
public:
    UpstreamFetch(WebKitURISchemeRequest *request, std::shared_ptr<PageFetches> page, std::string address, unsigned id)
        : request_(static_cast<WebKitURISchemeRequest *>(g_object_ref(request))), page_(std::move(page)),
          address_(std::move(address)), id_(id), cancellable_(g_cancellable_new()), watch_(Clock::now()) {
        if (SoupMessageHeaders *asked = webkit_uri_scheme_request_get_http_headers(request))
            if (const char *range = soup_message_headers_get_one(asked, "Range"))
                range_ = range;
    }
    UpstreamFetch(const UpstreamFetch &) = delete;
    UpstreamFetch &operator=(const UpstreamFetch &) = delete;
    ~UpstreamFetch() override {
        if (timer_ != 0)
            g_source_remove(timer_);
        if (request_ != nullptr) {
            GError *error = g_error_new(G_IO_ERROR, G_IO_ERROR_CANCELLED, "%s: cancelled", address_.c_str());
            webkit_uri_scheme_request_finish_error(request_, error);
            g_error_free(error);
            g_object_unref(request_);
        }
        g_cancellable_cancel(cancellable_);
        g_clear_object(&body_);
        g_clear_object(&message_);
        g_object_unref(cancellable_);
    }

    void start() {
        timer_ =
            g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, 1, tick, new std::weak_ptr<UpstreamFetch>(weak_from_this()),
                                       [](gpointer p) { delete static_cast<std::weak_ptr<UpstreamFetch> *>(p); });
        if (page_->channel_network)
            check_hop();
        else
            find_channel_network();
    }

    // Ends the fetch because its page went: nothing is said.
    void cancel() { end(nullptr); }

    void acknowledge(std::uint64_t bytes) {
        if (bytes > acknowledged_)
            acknowledged_ = bytes;
        pump();
    }

    void taken() override { pump(); }
    void abandoned() override {
        stream_ = nullptr;
        end(nullptr);
    }

private:
    using Hold = std::shared_ptr<UpstreamFetch>;
    gpointer hold() { return new Hold(shared_from_this()); }
    static Hold take(gpointer data) {
        std::unique_ptr<Hold> held(static_cast<Hold *>(data));
        return *held;
    }

    // The channel's own network, from its address's host: resolved once per page. A channel
    // whose host cannot be resolved counts as public, the kind that reaches the fewest places.
    void find_channel_network() {
        const auto parts = player::parse_upstream_address(page_->channel_address);
        const std::optional<NetworkKind> known =
            parts ? player::network_kind_of_host(parts->host) : NetworkKind::Public;
        if (known) {
            page_->channel_network = *known;
            check_hop();
            return;
        }
        g_resolver_lookup_by_name_async(g_resolver_get_default(), parts->host.c_str(), cancellable_, channel_resolved,
                                        hold());
    }

    static void channel_resolved(GObject *source, GAsyncResult *result, gpointer data) {
        const Hold self = take(data);
        GList *addresses = g_resolver_lookup_by_name_finish(G_RESOLVER(source), result, nullptr);
        if (self->ended_) {
            g_resolver_free_addresses(addresses);
            return;
        }
        if (!self->page_->channel_network)
            self->page_->channel_network =
                addresses != nullptr ? kind_of(G_INET_ADDRESS(addresses->data)) : NetworkKind::Public;
        g_resolver_free_addresses(addresses);
        self->check_hop();
    }

    static NetworkKind kind_of(GInetAddress *address) {
        const auto *bytes = g_inet_address_to_bytes(address);
        return player::network_kind({bytes, g_inet_address_get_native_size(address)});
    }

    NetworkKind channel() const { return page_->channel_network.value_or(NetworkKind::Public); }

    // The address policy on the address about to be fetched, before and after its host is
    // resolved; then the request.
    void check_hop() {
        const Refusal refusal = player::address_refusal(channel(), address_);
        const auto parts = player::parse_upstream_address(address_);
        if (refusal != Refusal::None) {
            const NetworkKind target =
                parts ? player::network_kind_of_host(parts->host).value_or(NetworkKind::Public) : NetworkKind::Public;
            fail(std::string(kRefused) + player::refusal_text(refusal, address_, channel(), target));
            return;
        }
        if (player::network_kind_of_host(parts->host)) {
            send();
            return;
        }
        g_resolver_lookup_by_name_async(g_resolver_get_default(), parts->host.c_str(), cancellable_, hop_resolved,
                                        hold());
    }

    static void hop_resolved(GObject *source, GAsyncResult *result, gpointer data) {
        const Hold self = take(data);
        GError *error = nullptr;
        GList *addresses = g_resolver_lookup_by_name_finish(G_RESOLVER(source), result, &error);
        if (self->ended_) {
            g_clear_error(&error);
            g_resolver_free_addresses(addresses);
            return;
        }
        if (addresses == nullptr) {
            const std::string why = error != nullptr ? error->message : "no address";
            g_clear_error(&error);
            self->fail(why);
            return;
        }
        // Every address the name has must be allowed: libsoup may connect to any of them.
        std::string refused;
        for (GList *a = addresses; a != nullptr && refused.empty(); a = a->next) {
            auto *address = G_INET_ADDRESS(a->data);
            const auto *bytes = g_inet_address_to_bytes(address);
            const Refusal refusal =
                player::resolved_refusal(self->channel(), {bytes, g_inet_address_get_native_size(address)});
            if (refusal != Refusal::None) {
                char *text = g_inet_address_to_string(address);
                refused = std::string(kRefused) +
                          player::refusal_text(refusal, text, self->channel(), kind_of(address)) + " (resolved from " +
                          self->address_ + ")";
                g_free(text);
            }
        }
        g_resolver_free_addresses(addresses);
        if (refused.empty())
            self->send();
        else
            self->fail(refused);
    }

    void send() {
        g_clear_object(&message_);
        message_ = soup_message_new("GET", address_.c_str());
        if (message_ == nullptr) {
            fail("not a valid address");
            return;
        }
        soup_message_add_flags(message_, SOUP_MESSAGE_NO_REDIRECT);
        SoupMessageHeaders *headers = soup_message_get_request_headers(message_);
        soup_message_headers_replace(headers, "Cache-Control", "no-cache");
        if (!range_.empty())
            soup_message_headers_replace(headers, "Range", range_.c_str());
        soup_session_send_async(upstream_session(), message_, G_PRIORITY_DEFAULT, cancellable_, sent, hold());
    }

    static void sent(GObject *source, GAsyncResult *result, gpointer data) {
        const Hold self = take(data);
        GError *error = nullptr;
        GInputStream *body = soup_session_send_finish(SOUP_SESSION(source), result, &error);
        if (self->ended_) {
            g_clear_error(&error);
            g_clear_object(&body);
            return;
        }
        if (body == nullptr) {
            const std::string why = error->message;
            g_error_free(error);
            self->fail(why);
            return;
        }
        self->body_ = body;
        self->watch_.headers(Clock::now());
        self->answered();
    }

    // Follows a redirect by hand, so that its target is checked before anything is sent there.
    void redirect() {
        const char *location = soup_message_headers_get_one(soup_message_get_response_headers(message_), "Location");
        if (location == nullptr) {
            fail("redirect without a target");
            return;
        }
        char *target = g_uri_resolve_relative(address_.c_str(), location, G_URI_FLAGS_NONE, nullptr);
        const std::string next = target != nullptr ? target : "";
        g_free(target);
        if (++redirects_ > player::kMaxRedirects) {
            fail("more than " + std::to_string(player::kMaxRedirects) + " redirects");
        } else if (!player::redirect_allowed(address_, next)) {
            fail("redirect refused: " + next);
        } else {
            address_ = next;
            check_hop();
        }
    }

    void answered() {
        const guint status = soup_message_get_status(message_);
        if (SOUP_STATUS_IS_REDIRECTION(status)) {
            g_input_stream_close(body_, nullptr, nullptr);
            g_clear_object(&body_);
            redirect();
            return;
        }
        SoupMessageHeaders *headers = soup_message_get_response_headers(message_);
        const char *type = soup_message_headers_get_content_type(headers, nullptr);
        if (status >= 400) {
            // The player sees the status (and reports it); the body is not passed on.
            GInputStream *empty = g_memory_input_stream_new();
            respond(empty, 0, status, "text/plain");
            g_object_unref(empty);
            end(nullptr);
            return;
        }
        if (player::is_playlist_answer(type != nullptr ? type : "", address_)) {
            playlist_ = true;
            read_more();
            return;
        }
        const goffset length = soup_message_headers_get_content_length(headers);
        stream_ = paced_stream_new(shared_from_this());
        respond(stream_, length > 0 ? length : -1, status, type);
        g_object_unref(stream_); // WebKit holds it now; abandoned() says when it lets go
        pump();
    }

    // Answers the player with a status and a body stream of the given length (-1: unknown).
    void respond(GInputStream *stream, gint64 length, guint status, const char *content_type) {
        WebKitURISchemeResponse *response = webkit_uri_scheme_response_new(stream, length);
        webkit_uri_scheme_response_set_status(response, status, nullptr);
        if (content_type != nullptr && *content_type != '\0')
            webkit_uri_scheme_response_set_content_type(response, content_type);
        // The address that answered, after redirects: what the player resolves relative addresses
        // in a playlist against; and the fetch's number, by which the page says what it took.
        SoupMessageHeaders *headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        soup_message_headers_replace(headers, "X-Upstream-Address", address_.c_str());
        soup_message_headers_replace(headers, "X-Fetch-Id", std::to_string(id_).c_str());
        // Every request of the page has an address of its own, so a cached answer would never be
        // used again; kept out of WebKit's memory cache, the segments of a live stream do not
        // pile up there for as long as it plays.
        soup_message_headers_replace(headers, "Cache-Control", "no-store");
        webkit_uri_scheme_response_set_http_headers(response, headers);
        WebKitURISchemeRequest *request = std::exchange(request_, nullptr);
        webkit_uri_scheme_request_finish_with_response(request, response);
        g_object_unref(response);
        g_object_unref(request);
    }

    // The next upstream read, if flow control allows one: for a playlist, until it ends or
    // passes its cap; for a stream, while what the page has not taken stays under the bound.
    void pump() {
        if (ended_ || reading_ || body_ == nullptr || (!playlist_ && stream_ == nullptr))
            return;
        const std::size_t size = playlist_ ? player::kReadChunkBytes : player::next_read_size(held());
        watch_.waiting_on_page(size == 0, Clock::now());
        if (size == 0)
            return;
        reading_ = true;
        g_input_stream_read_bytes_async(body_, size, G_PRIORITY_DEFAULT, cancellable_, body_read, hold());
    }
    void read_more() { pump(); }

    // What this fetch holds for the page: queued in the stream, and read by WebKit but not yet
    // taken by the page.
    std::size_t held() const {
        const std::uint64_t served = paced_stream_served(stream_);
        const std::uint64_t in_transit = served > acknowledged_ ? served - acknowledged_ : 0;
        return paced_stream_queued(stream_) + static_cast<std::size_t>(in_transit);
    }

    static void body_read(GObject *source, GAsyncResult *result, gpointer data) {
        const Hold self = take(data);
        self->reading_ = false;
        GError *error = nullptr;
        GBytes *bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
        if (self->ended_) {
            g_clear_error(&error);
            if (bytes != nullptr)
                g_bytes_unref(bytes);
            return;
        }
        if (bytes == nullptr) {
            const std::string why = error->message;
            g_error_free(error);
            self->fail(why);
            return;
        }
        const std::size_t size = g_bytes_get_size(bytes);
        self->watch_.bytes(size, Clock::now());
        self->received_ += size;
        if (size == 0) {
            g_bytes_unref(bytes);
            self->body_ended();
            return;
        }
        if (self->playlist_) {
            gsize length = 0;
            const auto *text = static_cast<const char *>(g_bytes_get_data(bytes, &length));
            self->text_.append(text, length);
            g_bytes_unref(bytes);
            if (self->text_.size() > player::kPlaylistCap) {
                self->fail("playlist larger than " + std::to_string(player::kPlaylistCap / 1024) + " KiB");
                return;
            }
        } else {
            paced_stream_push(self->stream_, bytes);
            g_bytes_unref(bytes);
            if (player::answer_too_long(self->page_->kind, self->received_)) {
                self->fail("segment longer than " + std::to_string(player::kSegmentCap / (1024 * 1024)) + " MiB");
                return;
            }
        }
        self->pump();
    }

    void body_ended() {
        watch_.finished();
        if (playlist_) {
            const char *type =
                soup_message_headers_get_content_type(soup_message_get_response_headers(message_), nullptr);
            const gsize size = text_.size();
            GInputStream *memory =
                g_memory_input_stream_new_from_data(g_memdup2(text_.data(), size), static_cast<gssize>(size), g_free);
            respond(memory, static_cast<gint64>(size), soup_message_get_status(message_),
                    type != nullptr ? type : "application/vnd.apple.mpegurl");
            g_object_unref(memory);
        } else if (stream_ != nullptr) {
            paced_stream_end(stream_, nullptr);
        }
        end(nullptr);
    }

    // The fetch failed: the player is told (before its answer, as the request's error; after,
    // as the body's), and the page's last problem names this address.
    void fail(const std::string &why) {
        if (ended_)
            return;
        page_->last_problem = address_ + ": " + why;
        // An address the policy refuses is a fault of the directory or the stream: said at once,
        // once per page, whether or not the player then plays on without it.
        if (why.starts_with(kRefused) && !page_->refusal_reported && page_->report_refusal) {
            page_->refusal_reported = true;
            page_->report_refusal("the player refused to fetch " + address_ + " for " + page_->channel_address + ": " +
                                  why.substr(kRefused.size()));
        }
        end(g_error_new(G_IO_ERROR, G_IO_ERROR_FAILED, "%s: %s", address_.c_str(), why.c_str()));
    }

    // Ends the fetch: its upstream operations are cancelled (the connection closed, as its
    // answer was not read to the end), its request or stream finished with the error, if any.
    void end(GError *error) {
        if (ended_) {
            if (error != nullptr)
                g_error_free(error);
            return;
        }
        ended_ = true;
        if (timer_ != 0) {
            g_source_remove(timer_);
            timer_ = 0;
        }
        g_cancellable_cancel(cancellable_);
        if (request_ != nullptr) {
            WebKitURISchemeRequest *request = std::exchange(request_, nullptr);
            if (error == nullptr)
                error = g_error_new(G_IO_ERROR, G_IO_ERROR_CANCELLED, "%s: cancelled", address_.c_str());
            webkit_uri_scheme_request_finish_error(request, error);
            g_error_free(error);
            g_object_unref(request);
        } else if (stream_ != nullptr) {
            GInputStream *stream = std::exchange(stream_, nullptr);
            paced_stream_end(stream, error); // takes the error; ignored after the stream's end
        } else if (error != nullptr) {
            g_error_free(error);
        }
        g_clear_object(&body_);
        page_->fetches.erase(id_);
    }

    static gboolean tick(gpointer data) {
        const Hold self = static_cast<std::weak_ptr<UpstreamFetch> *>(data)->lock();
        if (!self || self->ended_)
            return G_SOURCE_REMOVE;
        if (!self->playlist_ && self->stream_ != nullptr)
            self->watch_.waiting_on_page(player::next_read_size(self->held()) == 0, Clock::now());
        const player::Stall stall = self->watch_.check(Clock::now());
        if (stall == player::Stall::None)
            return G_SOURCE_CONTINUE;
        self->timer_ = 0;
        self->fail(player::stall_text(stall));
        return G_SOURCE_REMOVE;
    }

    WebKitURISchemeRequest *request_; // until it is answered
    std::shared_ptr<PageFetches> page_;
    std::string address_;
    const unsigned id_;
    std::string range_; // the player's Range header, passed on
    GCancellable *cancellable_;
    player::TransferWatch watch_;
    guint timer_ = 0;
    int redirects_ = 0;
    SoupMessage *message_ = nullptr;
    GInputStream *body_ = nullptr;
    GInputStream *stream_ = nullptr; // the paced stream WebKit reads, while it does
    bool playlist_ = false;
    std::string text_; // a playlist, read whole
    bool reading_ = false;
    bool ended_ = false;
    std::uint64_t received_ = 0;
    std::uint64_t acknowledged_ = 0;
};

void PageFetches::cancel_all() {
    cancelled = true;
    // Ending a fetch removes it from the map: end a copy's.
    std::vector<std::shared_ptr<UpstreamFetch>> running;
    for (const auto &[id, fetch] : fetches)
        if (auto alive = fetch.lock())
            running.push_back(std::move(alive));
    fetches.clear();
    for (const auto &fetch : running)
        fetch->cancel();
}

void PageFetches::acknowledge(unsigned id, std::uint64_t bytes) {
    const auto found = fetches.find(id);
    if (found == fetches.end())
        return;
    if (auto fetch = found->second.lock())
        fetch->acknowledge(bytes);
}

void fetch_upstream(WebKitURISchemeRequest *request, const std::shared_ptr<PageFetches> &page,
                    const char *upstream_address) {
    if (page->cancelled) {
        GError *error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, "the player page has gone");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    const unsigned id = page->next_id++;
    auto fetch = std::make_shared<UpstreamFetch>(request, page, upstream_address, id);
    page->fetches.emplace(id, fetch);
    fetch->start();
}

} // namespace tv::ui::gtk
