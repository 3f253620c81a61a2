#include "ui/gtk/widgets/stream_player.h"

#include "player/page_watch.h"
#include "player/stream_kind.h"
#include "player/upstream_limits.h"
#include "ui/gtk/widgets/upstream_fetch.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <sys/random.h>
#include <utility>
#include <webkit2/webkit2.h>

namespace tv::ui::gtk {
namespace {

using player::stream_kind_word;

constexpr const char *kScheme = "tvportal-player";
constexpr const char *kViewKey = "tvportal-stream-player";
constexpr std::size_t kReasonCap = 300;
constexpr std::string_view kPagePath = "/index.html";
constexpr const char *kBlackPage = "<!DOCTYPE html><html><body style=\"margin:0;background:#000\"></body></html>";

// The files the scheme serves from the player folder, by path, and nothing else.
struct PlayerFile {
    std::string_view path;
    const char *content_type;
};
constexpr std::array<PlayerFile, 5> kPlayerFiles = {{
    {"/index.html", "text/html"},
    {"/player.js", "text/javascript"},
    {"/player.css", "text/css"},
    {"/hls.min.js", "text/javascript"},
    {"/mpegts.js", "text/javascript"},
}};

struct Config {
    std::filesystem::path dir;
    std::function<void(std::string_view)> report;
};

Config &config() {
    static Config c;
    return c;
}

// A secret of this run that only the player pages hold: 128 random bits in hex.
const std::string &run_token() {
    static const std::string token = [] {
        std::array<unsigned char, 16> bytes{};
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
            if (n > 0)
                got += static_cast<std::size_t>(n);
        }
        std::string hex;
        for (unsigned char b : bytes) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02x", b);
            hex += pair;
        }
        return hex;
    }();
    return token;
}

using Clock = std::chrono::steady_clock;

// What a view was given to play last, and the page's fetches and watch. When it goes (another
// page shown in the view, or the view destroyed), so does everything the page started.
struct ViewPlayer {
    ViewPlayer(WebKitWebView *shown_in, std::string page_address, StreamKind stream_kind, std::string stream_address,
               std::string page_host, player::PageWatch page_watch)
        : view(shown_in), page(std::move(page_address)), kind(stream_kind), stream(std::move(stream_address)),
          host(std::move(page_host)), fetches(std::make_shared<PageFetches>(stream, kind, config().report)),
          watch(page_watch) {}
    ViewPlayer(const ViewPlayer &) = delete;
    ViewPlayer &operator=(const ViewPlayer &) = delete;
    ~ViewPlayer() {
        if (watch_timer != 0)
            g_source_remove(watch_timer);
        fetches->cancel_all();
    }

    WebKitWebView *view; // not held: the player is the view's own data
    std::string page;    // the player page's address
    StreamKind kind;
    std::string stream; // the stream it plays
    std::string host;   // the host of its page's address
    std::shared_ptr<PageFetches> fetches;
    player::PageWatch watch;
    guint watch_timer = 0;
    bool reported = false;
};

ViewPlayer *player_of(WebKitWebView *view) {
    return static_cast<ViewPlayer *>(g_object_get_data(G_OBJECT(view), kViewKey));
}

void refuse(WebKitURISchemeRequest *request) {
    GError *error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "refused");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void report_failure(ViewPlayer &player, std::string why);

void answer_with(WebKitURISchemeRequest *request, gchar *contents, gsize length, const char *content_type) {
    GInputStream *stream = g_memory_input_stream_new_from_data(contents, static_cast<gssize>(length), g_free);
    WebKitURISchemeResponse *response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
    webkit_uri_scheme_response_set_content_type(response, content_type);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

// The player's files; without its page (not installed, or never configured) a black page that
// says why, so the viewer gets a black area rather than the browser's error page.
void serve_file(WebKitURISchemeRequest *request, const PlayerFile &file, ViewPlayer &player) {
    const std::filesystem::path path = config().dir / std::string(file.path.substr(1));
    gchar *contents = nullptr;
    gsize length = 0;
    if (!config().dir.empty() && g_file_get_contents(path.c_str(), &contents, &length, nullptr)) {
        answer_with(request, contents, length, file.content_type);
    } else if (file.path == kPagePath) {
        report_failure(player, "the player page is not installed: " + path.string());
        answer_with(request, g_strdup(kBlackPage), std::strlen(kBlackPage), "text/html");
    } else {
        GError *error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no %s", path.c_str());
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
    }
}

std::string parameter(GHashTable *params, const char *name) {
    const auto *value = params != nullptr ? static_cast<const char *>(g_hash_table_lookup(params, name)) : nullptr;
    return value != nullptr ? value : "";
}

// The player page says its stream did not play: one line, once per time the page is shown,
// with the last fetch that failed, which names the address that stalled or was refused.
void report_failure(ViewPlayer &player, std::string why) {
    if (player.reported || !config().report)
        return;
    player.reported = true;
    if (why.size() > kReasonCap)
        why.resize(kReasonCap);
    std::string problem = player.fetches->last_problem;
    if (problem.size() > kReasonCap)
        problem.resize(kReasonCap);
    config().report("stream did not play: " + player.stream + " (" + why +
                    (problem.empty() ? "" : "; last fetch: " + problem) + ")");
}

void finish_empty(WebKitURISchemeRequest *request) {
    GInputStream *empty = g_memory_input_stream_new();
    webkit_uri_scheme_request_finish(request, empty, 0, "text/plain");
    g_object_unref(empty);
}

unsigned long long number(const std::string &text) {
    return std::strtoull(text.c_str(), nullptr, 10);
}

// The requests only the page holding this run's token may make: a fetch upstream, what it took
// of one, that it is alive, that its stream failed. False for any other path.
bool answer_page_request(WebKitURISchemeRequest *request, ViewPlayer &player, const std::string &path,
                         GHashTable *params) {
    if (path == "/fetch") {
        fetch_upstream(request, player.fetches, parameter(params, "u").c_str());
        return true;
    }
    if (path == "/ack")
        player.fetches->acknowledge(static_cast<unsigned>(number(parameter(params, "f"))),
                                    number(parameter(params, "b")));
    else if (path == "/alive")
        player.watch.alive(Clock::now());
    else if (path == "/failed")
        report_failure(player, parameter(params, "why"));
    else
        return false;
    finish_empty(request);
    return true;
}

// One of the player's files, or a refusal.
void answer_file_request(WebKitURISchemeRequest *request, ViewPlayer &player, const std::string &path) {
    for (const PlayerFile &file : kPlayerFiles) {
        if (file.path == path) {
            serve_file(request, file, player);
            return;
        }
    }
    refuse(request);
}

void on_request(WebKitURISchemeRequest *request, gpointer) {
    WebKitWebView *view = webkit_uri_scheme_request_get_web_view(request);
    ViewPlayer *player = view != nullptr ? player_of(view) : nullptr;
    const char *shown = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
    // Only a view showing the player page it was given is answered.
    if (player == nullptr || shown == nullptr || player->page != shown) {
        refuse(request);
        return;
    }
    GUri *uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED_QUERY, nullptr);
    if (uri == nullptr || player->host != (g_uri_get_host(uri) ? g_uri_get_host(uri) : "")) {
        if (uri != nullptr)
            g_uri_unref(uri);
        refuse(request);
        return;
    }
    const std::string path = g_uri_get_path(uri);
    const char *query = g_uri_get_query(uri);
    GHashTable *params = query != nullptr ? g_uri_parse_params(query, -1, "&", G_URI_PARAMS_NONE, nullptr) : nullptr;
    g_uri_unref(uri);
    const bool with_token = parameter(params, "t") == run_token();
    if (!with_token || !answer_page_request(request, *player, path, params))
        answer_file_request(request, *player, path);
    if (params != nullptr)
        g_hash_table_unref(params);
}

struct PendingShow {
    WebKitWebView *view;
    StreamKind kind;
    std::string stream;
    std::optional<player::PageWatch> watch; // carried over when a hung page is started again
};

gboolean show_now(gpointer data);

// Ends the web process of a hung page: its main thread no longer answers, and it holds the
// media pipeline it hangs in.
void end_web_process(WebKitWebView *view) {
    webkit_web_view_terminate_web_process(view);
}

// The portal's side of the watch over a player page (player/page_watch.h): once a second.
gboolean watch_page(gpointer data) {
    auto *player = static_cast<ViewPlayer *>(data);
    const Clock::time_point now = Clock::now();
    // A page the viewer cannot see may have its timers slowed by WebKit: it is not judged.
    if (!gtk_widget_get_mapped(GTK_WIDGET(player->view)))
        player->watch.alive(now);
    const player::PageAction action = player->watch.check(now);
    if (action == player::PageAction::None)
        return G_SOURCE_CONTINUE;
    player->watch_timer = 0;
    const std::string silence = std::to_string(player::kPageSilenceLimit.count()) + " s";
    WebKitWebView *view = player->view;
    end_web_process(view);
    if (action == player::PageAction::Restart) {
        if (config().report)
            config().report("the player page did not answer for " + silence +
                            " and was started again: " + player->stream);
        g_idle_add(show_now, new PendingShow{static_cast<WebKitWebView *>(g_object_ref(view)), player->kind,
                                             player->stream, player->watch});
    } else {
        if (config().report)
            config().report("the player page did not answer for " + silence +
                            " again and was given up: " + player->stream);
        player->reported = true;
        player->fetches->cancel_all();
        webkit_web_view_load_html(view, kBlackPage, "about:blank");
    }
    return G_SOURCE_REMOVE;
}

// A page other than the player starts loading in the view: the player page goes, and with it
// everything it started.
void on_load_changed(WebKitWebView *view, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_STARTED)
        return;
    const char *uri = webkit_web_view_get_uri(view);
    const ViewPlayer *player = player_of(view);
    if (player != nullptr && (uri == nullptr || player->page != uri))
        g_object_set_data(G_OBJECT(view), kViewKey, nullptr);
}

gboolean show_now(gpointer data) {
    auto *pending = static_cast<PendingShow *>(data);
    char *escaped = g_uri_escape_string(pending->stream.c_str(), nullptr, FALSE);
    // Each page shown gets a host of its own, so WebKit gives it a fresh web process. Measured
    // with WebKitGTK 2.50: a second player page in the process of the first (a channel changed
    // from one HLS stream to another) never got its Media Source opened, and stayed black.
    static unsigned shown = 0;
    const std::string host = "player" + std::to_string(++shown);
    std::string page = "tvportal-player://" + host + "/index.html?";
    page += "t=" + run_token() + "&k=" + std::string(stream_kind_word(pending->kind)) + "&u=" + escaped;
    page += "&hb=" + std::to_string(player::kPageHeartbeat.count());
    // A test hook: the page stops answering soon after it starts, as a page whose web process
    // hangs in its media pipeline does.
    if (std::getenv("TV_TEST_PLAYER_HANG") != nullptr)
        page += "&hang=1";
    g_free(escaped);
    const Clock::time_point now = Clock::now();
    player::PageWatch watch = pending->watch.value_or(player::PageWatch(now));
    if (pending->watch)
        watch.restarted(now);
    auto *player = new ViewPlayer(pending->view, page, pending->kind, pending->stream, host, watch);
    g_object_set_data_full(G_OBJECT(pending->view), kViewKey, player,
                           [](gpointer p) { delete static_cast<ViewPlayer *>(p); });
    player->watch_timer = g_timeout_add_seconds(1, watch_page, player);
    if (g_object_get_data(G_OBJECT(pending->view), "tvportal-player-load-watch") == nullptr) {
        g_signal_connect(pending->view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
        g_object_set_data(G_OBJECT(pending->view), "tvportal-player-load-watch", GINT_TO_POINTER(1));
    }
    webkit_web_view_load_uri(pending->view, page.c_str());
    g_object_unref(pending->view);
    delete pending;
    return G_SOURCE_REMOVE;
}

} // namespace

void configure_stream_player(std::filesystem::path player_dir, std::function<void(std::string_view)> report) {
    config() = Config{std::move(player_dir), std::move(report)};
}

void install_stream_player(WebKitWebContext *context) {
    webkit_web_context_register_uri_scheme(context, kScheme, on_request, nullptr, nullptr);
    WebKitSecurityManager *security = webkit_web_context_get_security_manager(context);
    // Secure: the page may use media and workers as a page from https would. Not "local", which
    // would keep web pages from even asking: a local page's Media Source (blob:) cannot play in
    // WebKitGTK 2.50 (media error 4), so the view and token checks of on_request are the guard.
    webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
}

void show_stream_player(WebKitWebView *view, StreamKind kind, std::string_view stream_address) {
    std::string stream(stream_address);
    stream = stream.substr(0, stream.find('#'));
    g_idle_add(show_now, new PendingShow{static_cast<WebKitWebView *>(g_object_ref(view)), kind, stream, std::nullopt});
}

bool is_player_of_view(WebKitWebView *view, std::string_view address) {
    const ViewPlayer *player = player_of(view);
    return player != nullptr && player->page == address;
}

} // namespace tv::ui::gtk
